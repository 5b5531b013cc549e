/*
 * Pins down the archive's byte format by comparing written bytes with hand-built arrays and
 * decoding them again. The Write helper runs a callback on a memory writer and hands its bytes to
 * the test, which feeds them to a CArchiveReader. Both ends number classes and objects with one
 * running counter, so heads must be read in the order they were written. Malformed input has to
 * make a read return false, and the last test goes through a real file.
 */
#include "model/Archive.h"

#include "TempDir.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

namespace {

using Bytes = std::vector<std::uint8_t>;

// Flushes before returning, so a failed flush is reported. ASSERT cannot be used in a function
// that returns a value, hence EXPECT.
Bytes Write(const std::function<void(CArchiveWriter&)>& write) {
  Bytes out;
  CArchiveWriter ar(out);
  write(ar);
  EXPECT_TRUE(ar.Flush());
  return out;
}

// A length takes one byte up to 0xFE, 0xFF plus a WORD up to 0xFFFD, then 0xFF, 0xFFFF and a
// DWORD. 0xFFFE would fit a WORD, but FF FE FF is the mark of a UTF-16 string. 70000 is 0x11170,
// stored as 70 11 01 00.
TEST(ArchiveTest, LengthPrefixesAtEachBoundary) {
  const struct {
    std::size_t length;
    Bytes prefix;
  } cases[] = {
      {0, {0x00}},
      {254, {0xFE}},
      {255, {0xFF, 0xFF, 0x00}},
      {0xFFFD, {0xFF, 0xFD, 0xFF}},
      {0xFFFE, {0xFF, 0xFF, 0xFF, 0xFE, 0xFF, 0x00, 0x00}},
      {70000, {0xFF, 0xFF, 0xFF, 0x70, 0x11, 0x01, 0x00}},
  };
  for (const auto& c : cases) {
    Bytes data(c.length);
    for (std::size_t i = 0; i < data.size(); ++i) {
      data[i] = static_cast<std::uint8_t>(i * 7); // zeros included
    }
    const Bytes out = Write([&](CArchiveWriter& ar) { ar.WriteByteString(data); });
    ASSERT_EQ(out.size(), c.prefix.size() + c.length) << c.length;
    EXPECT_EQ(Bytes(out.begin(), out.begin() + static_cast<std::ptrdiff_t>(c.prefix.size())), c.prefix)
        << c.length;
    CArchiveReader in(out);
    Bytes back;
    ASSERT_TRUE(in.ReadByteString(back)) << c.length;
    EXPECT_EQ(back, data);
    EXPECT_EQ(in.GetRemaining(), 0u);
  }
}

// One character without a Windows-1252 byte turns the whole string into UTF-16. Its length counts
// code units, not characters: 'a' plus U+1F600 gives 3, as the emoji becomes the pair D83D DE00.
TEST(ArchiveTest, TextIsWindows1252WhenItFitsElseUtf16) {
  const struct {
    std::string text;
    Bytes bytes;
  } cases[] = {
      {"caf\xC3\xA9", {0x04, 'c', 'a', 'f', 0xE9}},
      {"\xE2\x82\xAC 5", {0x03, 0x80, ' ', '5'}}, // the euro sign has a Windows-1252 byte
      {"\xCE\xA9", {0xFF, 0xFE, 0xFF, 0x01, 0xA9, 0x03}},
      {"a\xF0\x9F\x98\x80", {0xFF, 0xFE, 0xFF, 0x03, 'a', 0x00, 0x3D, 0xD8, 0x00, 0xDE}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Write([&](CArchiveWriter& ar) { ar.WriteText(c.text); }), c.bytes) << c.text;
    CArchiveReader in(c.bytes);
    std::string back;
    ASSERT_TRUE(in.ReadText(back)) << c.text;
    EXPECT_EQ(back, c.text);
  }
}

TEST(ArchiveTest, ReadsLongUtf16StringsAndLoneSurrogates) {
  // 300 code units: the UTF-16 mark, then the WORD form of the length.
  Bytes bytes = {0xFF, 0xFE, 0xFF, 0xFF, 0x2C, 0x01};
  std::string expected;
  for (int i = 0; i < 300; ++i) {
    bytes.push_back(0xE9);
    bytes.push_back(0x00);
    expected += "\xC3\xA9";
  }
  CArchiveReader in(bytes);
  std::string text;
  ASSERT_TRUE(in.ReadText(text));
  EXPECT_EQ(text, expected);

  // 0xD800 has no partner and so no UTF-8 form; it must come back as U+FFFD. text still holds the
  // earlier string, so ReadText is also shown to replace its output.
  const Bytes lone = {0xFF, 0xFE, 0xFF, 0x01, 0x00, 0xD8};
  CArchiveReader in2(lone);
  ASSERT_TRUE(in2.ReadText(text));
  EXPECT_EQ(text, "\xEF\xBF\xBD");
}

// 1.0f is 0x3F800000 and -2.0 is 0xC000000000000000. A count up to 0xFFFE fits a WORD; 0x12345
// needs the escape 0xFFFF and a DWORD.
TEST(ArchiveTest, PrimitivesAreLittleEndian) {
  const Bytes out = Write([](CArchiveWriter& ar) {
    ar.WriteWord(0x1234);
    ar.WriteDword(0x89ABCDEF);
    ar.WriteFloat(1.0f);
    ar.WriteDouble(-2.0);
    ar.WriteCount(0xFFFE);
    ar.WriteCount(0x12345);
  });
  const Bytes expected = {0x34, 0x12, 0xEF, 0xCD, 0xAB, 0x89, 0x00, 0x00, 0x80, 0x3F, 0,    0,    0,
                          0,    0,    0,    0x00, 0xC0, 0xFE, 0xFF, 0xFF, 0xFF, 0x45, 0x23, 0x01, 0x00};
  EXPECT_EQ(out, expected);
}

// The first use of a class writes FF FF, schema, name length and name, and takes an index ahead of
// its object. Later uses write the class index with bit 0x8000 set, so the second CA is 01 80.
TEST(ArchiveTest, ClassesAndObjectsShareOneIndexCounter) {
  const Bytes out = Write([](CArchiveWriter& ar) {
    ar.WriteNewObjectHead("CA", 3); // class 1, object 2
    ar.WriteNewObjectHead("CB", 1); // class 3, object 4
    ar.WriteNewObjectHead("CA", 3); // object 5
    ar.WriteNullReference();
  });
  const Bytes expected = {0xFF, 0xFF, 0x03, 0x00, 0x02, 0x00, 'C',  'A',  0xFF, 0xFF,
                          0x01, 0x00, 0x02, 0x00, 'C',  'B',  0x01, 0x80, 0x00, 0x00};
  ASSERT_EQ(out, expected);

  CArchiveReader in(out);
  // The head is reused, so the final null must also clear the class, schema and index left by
  // object 5.
  CArchiveReader::CObjectHead head;
  const struct {
    CArchiveReader::ERef ref;
    const char* cls;
    std::uint16_t schema;
    std::uint32_t index;
  } reads[] = {{CArchiveReader::ERef::kNew, "CA", 3, 2},
               {CArchiveReader::ERef::kNew, "CB", 1, 4},
               {CArchiveReader::ERef::kNew, "CA", 3, 5},
               {CArchiveReader::ERef::kNull, "", 0, 0}};
  for (const auto& r : reads) {
    ASSERT_TRUE(in.ReadObjectHead(head));
    EXPECT_EQ(head.m_nRef, r.ref);
    EXPECT_EQ(head.m_strClass, r.cls);
    EXPECT_EQ(head.m_nSchema, r.schema);
    EXPECT_EQ(head.m_nIndex, r.index);
  }
}

// 0x7FFF is the escape to a DWORD whose top bit marks a class. Class 0x8000 therefore becomes FF
// 7F, then 0x80008000 in little-endian order.
TEST(ArchiveTest, LargeIndicesUseTheDwordForm) {
  const Bytes out = Write([](CArchiveWriter& ar) {
    for (int i = 0; i < 0x7FFE; ++i) {
      ar.WriteNewObjectHead("CA", 1); // class 1; objects 2 .. 0x7FFF
    }
    ar.WriteNewObjectHead("CB", 1); // class 0x8000
    ar.WriteNewObjectHead("CB", 1);
  });
  const Bytes tail(out.end() - 6, out.end());
  EXPECT_EQ(tail, (Bytes{0xFF, 0x7F, 0x00, 0x80, 0x00, 0x80}));

  CArchiveReader in(out);
  CArchiveReader::CObjectHead head;
  // 0x7FFE heads of CA and two of CB. Class CB took 0x8000 and its first object 0x8001, so the
  // last object is 0x8002.
  for (int i = 0; i < 0x8000; ++i) {
    ASSERT_TRUE(in.ReadObjectHead(head));
  }
  EXPECT_EQ(head.m_strClass, "CB");
  EXPECT_EQ(head.m_nIndex, 0x8002u);
  // A back-reference to object 0x8002 in the long form.
  const Bytes again = {0xFF, 0x7F, 0x02, 0x80, 0x00, 0x00};
  Bytes all = out;
  all.insert(all.end(), again.begin(), again.end());
  CArchiveReader in2(all);
  for (int i = 0; i < 0x8000; ++i) {
    ASSERT_TRUE(in2.ReadObjectHead(head));
  }
  ASSERT_TRUE(in2.ReadObjectHead(head));
  EXPECT_EQ(head.m_nRef, CArchiveReader::ERef::kExisting);
  EXPECT_EQ(head.m_nIndex, 0x8002u);
}

TEST(ArchiveTest, RefusesMalformedReferencesAndLengths) {
  const Bytes newA = {0xFF, 0xFF, 0x01, 0x00, 0x02, 0x00, 'C', 'A'}; // class 1, object 2
  // Puts a valid object in front, so that indices 1 and 2 are known: 0x0001 then names a class
  // where an object is due, and 0x8002 an object where a class is due.
  const auto with = [&](Bytes tail) {
    Bytes b = newA;
    b.insert(b.end(), tail.begin(), tail.end());
    return b;
  };
  const struct {
    const char* what;
    Bytes bytes;
  } cases[] = {
      {"object not yet seen", with({0x03, 0x00})},
      {"a class index used as an object", with({0x01, 0x00})},
      {"an object index used as a class", with({0x02, 0x80})},
      {"a class index not yet seen", with({0x05, 0x80})},
      {"an empty class name", {0xFF, 0xFF, 0x01, 0x00, 0x00, 0x00}},
      {"a class name of 64 characters", {0xFF, 0xFF, 0x01, 0x00, 0x40, 0x00, 'C'}},
      {"a short class name", {0xFF, 0xFF, 0x01, 0x00, 0x05, 0x00, 'C'}},
  };
  for (const auto& c : cases) {
    CArchiveReader in(c.bytes);
    CArchiveReader::CObjectHead head;
    bool ok = true;
    // Where a valid object comes first, the second read must fail. If the bytes run out without a
    // failure, ok stays true and the check below reports it.
    while (ok && in.GetRemaining() > 0) {
      ok = in.ReadObjectHead(head);
    }
    EXPECT_FALSE(ok) << c.what;
    EXPECT_TRUE(in.Failed()) << c.what;
  }

  const struct {
    const char* what;
    Bytes bytes;
  } strings[] = {
      {"a 4 GB length", {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 'x'}},
      {"a WORD length past the end", {0xFF, 0x00, 0x01, 'x', 'y'}},
      {"a UTF-16 length counting units", {0xFF, 0xFE, 0xFF, 0x02, 'a', 0x00, 'b'}},
      {"the UTF-16 mark twice", {0xFF, 0xFE, 0xFF, 0xFF, 0xFE, 0xFF, 0x00}},
      {"a missing prefix", {}},
  };
  for (const auto& c : strings) {
    CArchiveReader in(c.bytes);
    std::string text;
    EXPECT_FALSE(in.ReadText(text)) << c.what;
    CArchiveReader in2(c.bytes);
    Bytes data;
    EXPECT_FALSE(in2.ReadByteString(data)) << c.what;
  }

  // After the escape the DWORD is 0x40000000, over a billion items, with two bytes left.
  const Bytes hugeCount = {0xFF, 0xFF, 0x00, 0x00, 0x00, 0x40, 0x00, 0x00};
  CArchiveReader in(hugeCount);
  std::uint32_t count = 0;
  EXPECT_FALSE(in.ReadCount(count));
}

TEST(ArchiveTest, FileWriterAndReaderCrossTheBufferBoundary) {
  CTempDir dir;
  const std::string path = dir.Path("a.bin");
  Bytes data(10000);
  for (std::size_t i = 0; i < data.size(); ++i) {
    // 251 is prime, so the pattern does not line up with a power-of-two buffer size and a repeated
    // block would show.
    data[i] = static_cast<std::uint8_t>(i % 251);
  }
  {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ASSERT_GE(fd, 0);
    CArchiveWriter ar(fd);
    ar.WriteDword(7);
    ar.WriteByteString(data);
    ar.WriteText("end");
    EXPECT_TRUE(ar.Flush());
    ::close(fd);
  }
  const int fd = ::open(path.c_str(), O_RDONLY);
  ASSERT_GE(fd, 0);
  // The second argument limits what may be read: the DWORD, the prefix FF 10 27, the data, and a
  // length byte plus three letters.
  CArchiveReader ar(fd, 4 + 3 + data.size() + 4);
  std::uint32_t seven = 0;
  Bytes back;
  std::string end;
  EXPECT_TRUE(ar.ReadDword(seven) && ar.ReadByteString(back) && ar.ReadText(end));
  EXPECT_EQ(seven, 7u);
  EXPECT_EQ(back, data);
  EXPECT_EQ(end, "end");
  std::uint8_t more = 0;
  EXPECT_FALSE(ar.ReadByte(more));
  ::close(fd);
}

} // namespace
