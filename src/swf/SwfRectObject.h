#pragma once

#include "SwfShapeObject.h"

// A rectangle over the bounds. Its edges reach one twip beyond right and bottom.
class CSwfRectObject : public CSwfShapeObject {
public:
  CSwfRectObject(int left, int top, int right, int bottom) : CSwfShapeObject(left, top, right, bottom) {}

protected:
  void AddShapeRecords(CSwfShapeRecords& records) override;
};
