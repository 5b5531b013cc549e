#pragma once

#include "SwfTag.h"

#include <cstdint>
#include <string>
#include <vector>

class CSwfBuffer;

// One action record: the code byte and, for codes 0x80 and above, a length-prefixed body.
struct CSwfActionRecord {
  std::uint8_t m_nCode = 0;
  std::vector<std::uint8_t> m_body;

  void Write(CSwfBuffer& out) const;
};

// An ordered list of action records, closed by the ActionEndFlag byte when written.
struct CSwfActionList {
  std::vector<CSwfActionRecord> m_records;

  void Write(CSwfBuffer& out) const;
};

// Knows one action and adds a new record of it to a button's or a frame's action list;
// the source can be used any number of times.
class CSwfActionSource {
public:
  virtual ~CSwfActionSource() = default;
  void AddToButton(CSwfActionList& list) const { list.m_records.push_back(MakeRecord()); }
  void AddToFrame(CSwfActionList& list) const { list.m_records.push_back(MakeRecord()); }

protected:
  virtual CSwfActionRecord MakeRecord() const = 0;
};

class CSwfPlayAction final : public CSwfActionSource {
protected:
  CSwfActionRecord MakeRecord() const override { return {0x06, {}}; }
};

class CSwfStopAction final : public CSwfActionSource {
protected:
  CSwfActionRecord MakeRecord() const override { return {0x07, {}}; }
};

class CSwfStopSoundsAction final : public CSwfActionSource {
protected:
  CSwfActionRecord MakeRecord() const override { return {0x09, {}}; }
};

class CSwfGotoFrameAction final : public CSwfActionSource {
public:
  explicit CSwfGotoFrameAction(std::uint16_t frame) : m_nFrame(frame) {}

protected:
  CSwfActionRecord MakeRecord() const override;

private:
  std::uint16_t m_nFrame;
};

class CSwfGetUrlAction final : public CSwfActionSource {
public:
  CSwfGetUrlAction(std::string url, std::string target)
      : m_strUrl(std::move(url)), m_strTarget(std::move(target)) {}

protected:
  CSwfActionRecord MakeRecord() const override;

private:
  std::string m_strUrl;
  std::string m_strTarget;
};

// DoAction: the frame's action records.
class CSwfDoActionTag final : public CSwfTag {
public:
  CSwfActionList& Actions() { return m_actions; }
  void Write(CSwfBuffer& out) override;

private:
  CSwfActionList m_actions;
};
