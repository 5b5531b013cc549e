/*
 * Traces the box clockwise from its top left corner; bounds of 0 to 99 give edges of 100 and -100,
 * so the outline closes on its start point.
 */
#include "SwfRectObject.h"

void CSwfRectObject::AddShapeRecords(CSwfShapeRecords& records) {
  AddFirstMove(records, m_nLeft, m_nTop);
  records.AddStraightEdge(m_nRight - m_nLeft + 1, 0);
  records.AddStraightEdge(0, m_nBottom - m_nTop + 1);
  records.AddStraightEdge(m_nLeft - m_nRight - 1, 0);
  records.AddStraightEdge(0, m_nTop - m_nBottom - 1);
  records.AddEnd();
}
