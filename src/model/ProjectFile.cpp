/*
 * Turns an album into one object archive and back, in memory or on disk. Writers and readers come
 * in pairs that walk the fields in the same fixed order, since the stream carries no field names;
 * schema and version numbers tell a reader which later fields are present. Saving goes from
 * WriteData through an archive writer into bytes or a temporary file that then replaces the
 * target. Loading goes through ReadRoot, which fills a local album and hands it over only if the
 * archive reader has not failed. Copying an album runs both halves back to back.
 */
#include "model/ProjectFile.h"

#include "model/Archive.h"
#include "platform/FileIo.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Stored class names and the schemas written now.
constexpr const char* kData = "CSDAData";
// These strings are stored in the file and compared with the class name of each record on reading,
// so changing one makes existing projects unreadable.
constexpr const char* kFrame = "CSDAFrame";
constexpr const char* kBitmap = "CSDABitmapObject";
constexpr const char* kTextObj = "CSDATextObject";
constexpr const char* kFontStyle = "CFontStyle";
constexpr const char* kImage = "CImageData";
constexpr const char* kAudio = "CAudioObject";
constexpr const char* kText = "CTextObject";
constexpr const char* kInstance = "CFOInstance";
constexpr const char* kTween = "CTweenObject";

// ReadData compares this number with the one found in the file. A new field needs a higher schema
// and a matching "schema >=" branch at the same place in the reader; without the branch, older
// files would be read out of step from that field on.
constexpr std::uint16_t kDataSchema = 11;
// ReadFrame gates on this: below 2 the sound data is converted, from 1 on the flags are present,
// from 3 on the sound id.
constexpr std::uint16_t kFrameSchema = 3;
// Written to the record head only; the callback that reads page objects ignores the schema, so
// raising it alone changes nothing on reading.
constexpr std::uint16_t kTextObjSchema = 3;

// Both separators count, whatever platform wrote the path: "C:\Pics\a.jpg" and "/home/a.jpg" both
// give "a.jpg". A name without a separator comes back unchanged, and a path ending in one gives an
// empty string.
std::string DropFolder(const std::string& path) {
  const auto pos = path.find_last_of("/\\");
  return pos == std::string::npos ? path : path.substr(pos + 1);
}

// ---------------------------------------------------------------------------------------------
// Writing

// Panel colours keep R, G, B, A but are stored with green and blue exchanged.
void WritePanelColour(CArchiveWriter& ar, const CRgba& c) {
  ar.WriteByte(c.m_nRed);
  ar.WriteByte(c.m_nBlue);
  ar.WriteByte(c.m_nGreen);
  ar.WriteByte(c.m_nAlpha);
}

// Text colours use this plain order while panel colours use the exchanged one, so the two helpers
// cannot stand in for each other. Red 10, green 20, blue 30, alpha 255 is stored here as 10, 20,
// 30, 255, but by WritePanelColour as 10, 30, 20, 255.
void WriteRgba(CArchiveWriter& ar, const CRgba& c) {
  ar.WriteByte(c.m_nRed);
  ar.WriteByte(c.m_nGreen);
  ar.WriteByte(c.m_nBlue);
  ar.WriteByte(c.m_nAlpha);
}

// The fields shared by both page object classes. It has no object head of its own: the caller
// writes the head first and the class's own fields after it.
void WriteObjectPart(CArchiveWriter& ar, const CSDAObject& o) {
  // The version ReadObjectPart tests: from 1 on the effects are seven separate values, from 2 on
  // the scales follow the kind, from 3 on the resource id ends the part.
  ar.WriteDword(3);
  ar.WriteInt(o.m_nHAlign);
  ar.WriteInt(o.m_nVAlign);
  ar.WriteInt(o.m_nX);
  ar.WriteInt(o.m_nY);
  for (std::int32_t v :
       {o.m_nSizing, o.m_nSizingRef, o.m_nMoving, o.m_nDistance, o.m_nPositionRef, o.m_nSpin, o.m_nFade}) {
    ar.WriteInt(v);
  }
  ar.WriteInt(o.m_nKind);
  ar.WriteFloat(o.m_fScaleX);
  ar.WriteFloat(o.m_fScaleY);
  ar.WriteInt(o.m_nResourceId);
}

// The dynamic type picks the record. The stored class name is what ReadPageObject later uses to
// build the same class again.
void WritePageObject(CArchiveWriter& ar, const CSDAObject& o) {
  if (const auto* b = dynamic_cast<const CSDABitmapObject*>(&o)) {
    ar.WriteNewObjectHead(kBitmap, 1);
    WriteObjectPart(ar, o);
    // Version of the bitmap's own fields, separate from the one inside the object part; the reader
    // expects the display size only when it is at least 1.
    ar.WriteDword(1);
    ar.WriteInt(b->m_nImageKind);
    ar.WriteText(b->m_strFileName);
    ar.WriteByteString(b->m_strImageData);
    ar.WriteInt(b->m_nDisplayWidth);
    ar.WriteInt(b->m_nDisplayHeight);
  } else if (const auto* t = dynamic_cast<const CSDATextObject*>(&o)) {
    ar.WriteNewObjectHead(kTextObj, kTextObjSchema);
    WriteObjectPart(ar, o);
    ar.WriteDword(1);
    ar.WriteText(t->m_strText);
    ar.WriteText(t->m_strFont);
    ar.WriteInt(t->m_nPointSize);
    ar.WriteInt(t->m_nFontHeight);
    ar.WriteDword(t->m_crColor);
    ar.WriteInt(t->m_bBold);
    ar.WriteInt(t->m_bItalic);
  } else {
    // An object of any other class still takes up one element, because WriteFrame has already
    // written the count. ReadArray skips the null, so such an object is gone after a round trip.
    ar.WriteNullReference();
  }
}

// The objects come last, as a count followed by that many elements, so ReadFrame can hand the rest
// of the record to ReadArray.
void WriteFrame(CArchiveWriter& ar, const CSDAFrame& f) {
  ar.WriteNewObjectHead(kFrame, kFrameSchema);
  ar.WriteDword(1);
  ar.WriteByteString(f.m_strSoundData);
  ar.WriteText(f.m_strSoundFile);
  ar.WriteText(f.m_strReserved1);
  ar.WriteText(f.m_strReserved2);
  ar.WriteDouble(f.m_dDuration);
  ar.WriteInt(f.m_nFlags);
  ar.WriteInt(f.m_nSoundId);
  ar.WriteCount(static_cast<std::uint32_t>(f.m_objects.size()));
  for (const auto& o : f.m_objects) {
    WritePageObject(ar, *o);
  }
}

void WriteFontStyle(CArchiveWriter& ar, const CFontStyle& s) {
  ar.WriteNewObjectHead(kFontStyle, 1);
  // The order of this list is the file format; ReadFontStyle has the same list and both must
  // change together.
  for (const std::string* str :
       {&s.m_strName, &s.m_strFont, &s.m_strSize, &s.m_strScript, &s.m_strColor, &s.m_strStyle}) {
    ar.WriteText(*str);
  }
  ar.WriteInt(s.m_bStrikeOut);
  ar.WriteInt(s.m_bUnderline);
}

void WriteImage(CArchiveWriter& ar, const CImageData& d) {
  ar.WriteNewObjectHead(kImage, 1);
  // Version 2 tells ReadImage that the link address and its target follow the five numbers; a
  // version 1 record ends before them.
  ar.WriteDword(2);
  ar.WriteInt(d.m_nId);
  ar.WriteText(d.m_strFileName);
  ar.WriteText(d.m_strFolder);
  // Media go through their own call rather than WriteByteString, which lets CopyAlbum leave them
  // out of the stream and SaveProjectAndReopen learn where they were placed.
  ar.WriteMedia(d.m_jpeg);
  for (std::int32_t v : {d.m_nWidth, d.m_nHeight, d.m_nTargetWidth, d.m_nTargetHeight, d.m_nJpegQuality}) {
    ar.WriteInt(v);
  }
  ar.WriteText(d.m_strUrl);
  ar.WriteText(d.m_strTarget);
}

// Three parts in a row, the instance, its state and its link, and each starts with a dword that
// ReadInstance skips without looking at it.
void WriteInstance(CArchiveWriter& ar, const CFOInstance& i) {
  ar.WriteNewObjectHead(kInstance, 1);
  ar.WriteDword(1);
  ar.WriteInt(i.m_nResourceId);
  ar.WriteInt(i.m_nStartFrame);
  ar.WriteInt(i.m_nDepth);
  ar.WriteInt(i.m_nEndFrame);
  const CFOState& s = i.m_state;
  ar.WriteDword(1);
  ar.WriteInt(s.m_nX);
  ar.WriteInt(s.m_nY);
  ar.WriteFloat(s.m_fScale);
  ar.WriteFloat(s.m_fRotation);
  ar.WriteInt(s.m_nAlpha);
  ar.WriteDword(0); // reserved
  ar.WriteFloat(s.m_fScaleX);
  ar.WriteFloat(s.m_fScaleY);
  ar.WriteDword(1);
  ar.WriteInt(i.m_link.m_nTween);
  ar.WriteInt(i.m_link.m_nNextInstance);
}

// The second parameter is stored before the first. ReadTween has the same order, so sorting the
// lines on one side only would exchange the two values.
void WriteTween(CArchiveWriter& ar, const CTweenObject& t) {
  ar.WriteNewObjectHead(kTween, 1);
  ar.WriteDword(1);
  ar.WriteInt(t.m_nParam2);
  ar.WriteInt(t.m_nParam1);
  ar.WriteInt(t.m_nParam3);
}

void WriteText(CArchiveWriter& ar, const CTextObject& t) {
  ar.WriteNewObjectHead(kText, 1);
  // Version 3 covers two later additions: the link address and target come with version 2, the
  // outline width with version 3.
  ar.WriteDword(3);
  ar.WriteWord(t.m_nId);
  ar.WriteText(t.m_strText);
  ar.WriteText(t.m_strFont);
  ar.WriteInt(t.m_nPointSize);
  WriteRgba(ar, t.m_rgbaOutline);
  WriteRgba(ar, t.m_rgbaFillFrom);
  WriteRgba(ar, t.m_rgbaFillTo);
  ar.WriteInt(t.m_bBold);
  ar.WriteInt(t.m_bItalic);
  ar.WriteInt(t.m_rcBounds.m_nLeft);
  ar.WriteInt(t.m_rcBounds.m_nTop);
  ar.WriteInt(t.m_rcBounds.m_nRight);
  ar.WriteInt(t.m_rcBounds.m_nBottom);
  ar.WriteText(t.m_strUrl);
  ar.WriteText(t.m_strTarget);
  ar.WriteInt(t.m_nOutlineWidth);
}

void WriteAudio(CArchiveWriter& ar, const CAudioObject& a) {
  ar.WriteNewObjectHead(kAudio, 1);
  ar.WriteDword(1);
  ar.WriteWord(a.m_nId);
  ar.WriteText(a.m_strFileName);
  ar.WriteText(a.m_strFolder);
  ar.WriteMedia(a.m_data);
  ar.WriteDword(0); // reserved
  ar.WriteInt(a.m_nLengthMs);
  ar.WriteWord(a.m_nFormat);
  ar.WriteDword(0); // reserved
  ar.WriteInt(a.m_nSampleRate);
  ar.WriteInt(a.m_nBitRate);
  ar.WriteInt(a.m_nSampleBits);
  ar.WriteInt(a.m_bStereo);
  ar.WriteInt(a.m_bLoop);
}

// Five libraries in a fixed order, then the movie settings. A library is a dword, a count and that
// many records, which is the shape ReadLibrary expects; the order matters because a record of
// another class makes the reader fail.
void WriteFlashManager(CArchiveWriter& ar, const CFlashManager& m) {
  // Version of the manager itself; at 2 or more the reader takes the panel and link settings at
  // the end. The dword after it already belongs to the image library.
  ar.WriteDword(2);
  ar.WriteDword(1);
  ar.WriteCount(static_cast<std::uint32_t>(m.m_images.GetCount()));
  for (int i = 0; i < m.m_images.GetCount(); ++i) {
    WriteImage(ar, *m.m_images.GetAt(i));
  }
  ar.WriteDword(1);
  ar.WriteCount(static_cast<std::uint32_t>(m.m_instances.GetCount()));
  for (int i = 0; i < m.m_instances.GetCount(); ++i) {
    WriteInstance(ar, *m.m_instances.GetAt(i));
  }
  ar.WriteDword(1);
  ar.WriteCount(static_cast<std::uint32_t>(m.m_tweens.GetCount()));
  for (int i = 0; i < m.m_tweens.GetCount(); ++i) {
    WriteTween(ar, *m.m_tweens.GetAt(i));
  }
  ar.WriteDword(1);
  ar.WriteCount(static_cast<std::uint32_t>(m.m_texts.GetCount()));
  for (int i = 0; i < m.m_texts.GetCount(); ++i) {
    WriteText(ar, *m.m_texts.GetAt(i));
  }
  ar.WriteDword(1);
  ar.WriteCount(static_cast<std::uint32_t>(m.m_sounds.GetCount()));
  for (int i = 0; i < m.m_sounds.GetCount(); ++i) {
    WriteAudio(ar, *m.m_sounds.GetAt(i));
  }
  ar.WriteInt(m.m_nNextId);
  ar.WriteDword(1); // reserved
  ar.WriteInt(m.m_nLastFrame);
  ar.WriteInt(m.m_bControlPanel);
  WritePanelColour(ar, m.m_rgbaPanelIcon);
  WritePanelColour(ar, m.m_rgbaPanelIconOver);
  WritePanelColour(ar, m.m_rgbaPanelOutlineOver);
  ar.WriteInt(m.m_bImageLink);
  ar.WriteInt(m.m_nImageLinkId);
  ar.WriteText(m.m_strImageLinkUrl);
  ar.WriteText(m.m_strMovieLinkUrl);
  ar.WriteText(m.m_strRedirectUrl);
  ar.WriteInt(m.m_bMovieLink);
  ar.WriteInt(m.m_bRedirect);
}

// The root record. Its field order is historical for the reader: ReadData takes the tail in steps
// by schema, so fields written together here may be read in separate branches there.
void WriteData(CArchiveWriter& ar, const CSDAData& d) {
  ar.WriteNewObjectHead(kData, kDataSchema);
  ar.WriteCount(static_cast<std::uint32_t>(d.m_pages.size()));
  for (const auto& page : d.m_pages) {
    WriteFrame(ar, *page);
  }
  ar.WriteDword(2);
  ar.WriteInt(d.m_nFrameRate);
  ar.WriteInt(d.m_nCanvasWidth);
  ar.WriteInt(d.m_nCanvasHeight);
  ar.WriteText(d.m_strAlbumName);
  ar.WriteInt(d.m_bMultiPage);
  ar.WriteDword(d.m_crBackground);
  ar.WriteText(d.m_strBgSoundFile);
  ar.WriteByteString(d.m_strBgSoundData);
  ar.WriteText(d.m_strBgPictureFile);
  ar.WriteByteString(d.m_strBgPictureData);
  ar.WriteInt(d.m_bBgIsPicture);
  // The last two strings came with different schemas, the title with 2 and the picture folder with
  // 4, which is why ReadData reads only the first six in its matching loop.
  for (const std::string* s :
       {&d.m_strPresentationUrl, &d.m_strTourId, &d.m_strHtmlCode, &d.m_strPublishStatus, &d.m_strRecipients,
        &d.m_strProjectPath, &d.m_strAlbumTitle, &d.m_strAlbumPictureFolder}) {
    ar.WriteText(*s);
  }
  ar.WriteInt(d.m_bLoopMovie);
  ar.WriteCount(static_cast<std::uint32_t>(d.m_fontStyles.size()));
  for (const auto& style : d.m_fontStyles) {
    WriteFontStyle(ar, *style);
  }
  ar.WriteText(d.m_strImageFolder);
  ar.WriteInt(d.m_nBgPictureWidth);
  ar.WriteInt(d.m_nBgPictureHeight);
  ar.WriteText(d.m_strSoundFolder);
  ar.WriteInt(d.m_bLoopBgSound);
  ar.WriteInt(d.m_nBgSoundId);
  ar.WriteInt(d.m_nBgPictureId);
  // The movie model is embedded in place with no object head, so it carries its own version dword
  // instead of a schema.
  WriteFlashManager(ar, d.m_movie);
  ar.WriteInt(d.m_bControlPanel);
  WritePanelColour(ar, d.m_rgbaPanelIcon);
  WritePanelColour(ar, d.m_rgbaPanelIconOver);
  WritePanelColour(ar, d.m_rgbaPanelOutlineOver);
  ar.WriteInt(d.m_bImageLink);
  ar.WriteInt(d.m_nImageLinkId);
  for (const std::string* s :
       {&d.m_strMovieLinkUrl, &d.m_strRedirectUrl, &d.m_strMovieLinkTarget, &d.m_strRedirectTarget}) {
    ar.WriteText(*s);
  }
  ar.WriteInt(d.m_bMovieLink);
  ar.WriteInt(d.m_bRedirect);
  ar.WriteInt(d.m_nPanelStyle);
}

// ---------------------------------------------------------------------------------------------
// Reading. Every reader stops at the first failure; the reader stays failed, so the fields read
// after it keep their defaults and the caller discards the whole album.

void ReadPanelColour(CArchiveReader& ar, CRgba& c) {
  ar.ReadByte(c.m_nRed);
  ar.ReadByte(c.m_nBlue);
  ar.ReadByte(c.m_nGreen);
  ar.ReadByte(c.m_nAlpha);
}

// Mirror of WriteRgba, for the text colours only.
void ReadRgba(CArchiveReader& ar, CRgba& c) {
  ar.ReadByte(c.m_nRed);
  ar.ReadByte(c.m_nGreen);
  ar.ReadByte(c.m_nBlue);
  ar.ReadByte(c.m_nAlpha);
}

// Takes a dword out of the stream without using it. Leaving out such a call would shift the fields
// after it by four bytes.
void SkipDword(CArchiveReader& ar) {
  std::uint32_t unused = 0;
  ar.ReadDword(unused);
}

// The elements of an object array, each a new object of one of the accepted classes; null
// elements are skipped. read(className, schema) reads one record and returns false on failure.
template <typename F>
bool ReadArray(CArchiveReader& ar, std::initializer_list<const char*> classes, F&& read) {
  // The count comes from the file and is not used to reserve memory; the elements are read one by
  // one, and the first head that cannot be read ends the loop.
  std::uint32_t count = 0;
  if (!ar.ReadCount(count)) {
    return false;
  }
  for (std::uint32_t i = 0; i < count; ++i) {
    CArchiveReader::CObjectHead head;
    if (!ar.ReadObjectHead(head)) {
      return false;
    }
    if (head.m_nRef == CArchiveReader::ERef::kNull) {
      continue;
    }
    // Every element is owned by exactly one container, so a second reference to one cannot be
    // kept; the program never writes one.
    if (head.m_nRef != CArchiveReader::ERef::kNew) {
      return ar.Fail();
    }
    // The class is checked before read is called, so the callbacks can rely on getting one of the
    // accepted names.
    bool known = false;
    for (const char* c : classes) {
      known = known || head.m_strClass == c;
    }
    // The callbacks here return true even if a field inside the record failed, so Failed() is what
    // catches that. It has to be asked after read has run, which the order of the conditions
    // ensures.
    if (!known || !read(head.m_strClass, head.m_nSchema) || ar.Failed()) {
      return ar.Fail();
    }
  }
  return true;
}

// Translates the single effect code of version 0 objects into the separate fields used since. Code
// 5 becomes moving 3 with distance and position reference 1, code 8 becomes spin 2, and code 10
// becomes fade 2. Codes outside 1 to 10 change nothing, so the defaults stay.
void ApplyEffectCode(CSDAObject& o, std::uint32_t code) {
  if (code == 1 || code == 2) {
    o.m_nSizing = static_cast<std::int32_t>(code);
    o.m_nSizingRef = 1;
  } else if (code >= 3 && code <= 6) {
    o.m_nMoving = static_cast<std::int32_t>(code - 2);
    o.m_nDistance = 1;
    o.m_nPositionRef = 1;
  } else if (code == 7 || code == 8) {
    o.m_nSpin = static_cast<std::int32_t>(code - 6);
  } else if (code == 9 || code == 10) {
    o.m_nFade = static_cast<std::int32_t>(code - 8);
  }
}

// The version is local to this part and independent of the record's schema. If reading it fails it
// stays 0, which is harmless because the failed reader makes the album be discarded anyway.
void ReadObjectPart(CArchiveReader& ar, CSDAObject& o) {
  std::uint32_t version = 0;
  ar.ReadDword(version);
  ar.ReadInt(o.m_nHAlign);
  ar.ReadInt(o.m_nVAlign);
  ar.ReadInt(o.m_nX);
  ar.ReadInt(o.m_nY);
  if (version >= 1) {
    for (std::int32_t* v : {&o.m_nSizing, &o.m_nSizingRef, &o.m_nMoving, &o.m_nDistance, &o.m_nPositionRef,
                            &o.m_nSpin, &o.m_nFade}) {
      ar.ReadInt(*v);
    }
  } else {
    // Version 0 has one dword here where later versions have seven integers, so exactly one of the
    // two branches must consume its bytes.
    std::uint32_t code = 0;
    ar.ReadDword(code);
    ApplyEffectCode(o, code);
  }
  // Read into a local and dropped, but it still has to be read to reach the scales behind it.
  std::int32_t kind = 0;
  ar.ReadInt(kind); // the class decides the kind
  if (version >= 2) {
    ar.ReadFloat(o.m_fScaleX);
    ar.ReadFloat(o.m_fScaleY);
  }
  if (version >= 3) {
    ar.ReadInt(o.m_nResourceId);
  }
}

// ReadArray lets only the two page object classes through, so whatever is not a bitmap is text. A
// third class would need its own branch here as well as an entry in the list ReadFrame passes.
std::unique_ptr<CSDAObject> ReadPageObject(CArchiveReader& ar, const std::string& className) {
  if (className == kBitmap) {
    auto b = std::make_unique<CSDABitmapObject>();
    ReadObjectPart(ar, *b);
    std::uint32_t version = 0;
    ar.ReadDword(version);
    ar.ReadInt(b->m_nImageKind);
    ar.ReadText(b->m_strFileName);
    // Only the bare name is kept, as for the sound and background file names; a folder from the
    // machine that saved the project means nothing here.
    b->m_strFileName = DropFolder(b->m_strFileName);
    ar.ReadByteString(b->m_strImageData);
    if (version >= 1) {
      ar.ReadInt(b->m_nDisplayWidth);
      ar.ReadInt(b->m_nDisplayHeight);
    }
    return b;
  }
  auto t = std::make_unique<CSDATextObject>();
  ReadObjectPart(ar, *t);
  SkipDword(ar);
  ar.ReadText(t->m_strText);
  ar.ReadText(t->m_strFont);
  ar.ReadInt(t->m_nPointSize);
  ar.ReadInt(t->m_nFontHeight);
  ar.ReadDword(t->m_crColor);
  ar.ReadInt(t->m_bBold);
  ar.ReadInt(t->m_bItalic);
  return t;
}

// The fields present depend on the schema. A schema 2 page, for instance, has flags but no sound
// id, and its sound data is taken as it is.
std::unique_ptr<CSDAFrame> ReadFrame(CArchiveReader& ar, std::uint16_t schema) {
  auto f = std::make_unique<CSDAFrame>();
  SkipDword(ar);
  ar.ReadByteString(f->m_strSoundData);
  if (schema < 2 && !ar.Failed()) // pages of these schemas kept their sounds as WAV
    ConvertLegacySoundData(f->m_strSoundData);
  ar.ReadText(f->m_strSoundFile);
  f->m_strSoundFile = DropFolder(f->m_strSoundFile);
  ar.ReadText(f->m_strReserved1);
  f->m_strReserved1 = DropFolder(f->m_strReserved1);
  ar.ReadText(f->m_strReserved2);
  ar.ReadDouble(f->m_dDuration);
  if (schema >= 1) {
    ar.ReadInt(f->m_nFlags);
  }
  if (schema >= 3) {
    ar.ReadInt(f->m_nSoundId);
  }
  // The result is not needed: a failure stays in the reader, and the enclosing ReadArray sees it
  // through Failed() once this page returns.
  ReadArray(ar, {kBitmap, kTextObj}, [&](const std::string& cls, std::uint16_t) {
    f->m_objects.push_back(ReadPageObject(ar, cls));
    return true;
  });
  return f;
}

std::unique_ptr<CFontStyle> ReadFontStyle(CArchiveReader& ar) {
  auto s = std::make_unique<CFontStyle>();
  for (std::string* str :
       {&s->m_strName, &s->m_strFont, &s->m_strSize, &s->m_strScript, &s->m_strColor, &s->m_strStyle}) {
    ar.ReadText(*str);
  }
  ar.ReadInt(s->m_bStrikeOut);
  ar.ReadInt(s->m_bUnderline);
  return s;
}

// Version 1 images end after the five numbers; their link address and target keep the defaults.
std::unique_ptr<CImageData> ReadImage(CArchiveReader& ar) {
  auto d = std::make_unique<CImageData>();
  std::uint32_t version = 0;
  ar.ReadDword(version);
  ar.ReadInt(d->m_nId);
  ar.ReadText(d->m_strFileName);
  ar.ReadText(d->m_strFolder);
  ar.ReadMedia(d->m_jpeg);
  for (std::int32_t* v :
       {&d->m_nWidth, &d->m_nHeight, &d->m_nTargetWidth, &d->m_nTargetHeight, &d->m_nJpegQuality}) {
    ar.ReadInt(*v);
  }
  if (version >= 2) {
    ar.ReadText(d->m_strUrl);
    ar.ReadText(d->m_strTarget);
  }
  return d;
}

std::unique_ptr<CFOInstance> ReadInstance(CArchiveReader& ar) {
  auto i = std::make_unique<CFOInstance>();
  SkipDword(ar);
  ar.ReadInt(i->m_nResourceId);
  ar.ReadInt(i->m_nStartFrame);
  ar.ReadInt(i->m_nDepth);
  ar.ReadInt(i->m_nEndFrame);
  CFOState& s = i->m_state;
  SkipDword(ar);
  ar.ReadInt(s.m_nX);
  ar.ReadInt(s.m_nY);
  ar.ReadFloat(s.m_fScale);
  ar.ReadFloat(s.m_fRotation);
  ar.ReadInt(s.m_nAlpha);
  SkipDword(ar); // reserved
  ar.ReadFloat(s.m_fScaleX);
  ar.ReadFloat(s.m_fScaleY);
  SkipDword(ar);
  ar.ReadInt(i->m_link.m_nTween);
  ar.ReadInt(i->m_link.m_nNextInstance);
  return i;
}

std::unique_ptr<CTweenObject> ReadTween(CArchiveReader& ar) {
  auto t = std::make_unique<CTweenObject>();
  SkipDword(ar);
  ar.ReadInt(t->m_nParam2);
  ar.ReadInt(t->m_nParam1);
  ar.ReadInt(t->m_nParam3);
  return t;
}

// The versions build on each other: version 1 stops after the bounds, version 2 adds the link
// strings, and version 3 adds the outline width as well.
std::unique_ptr<CTextObject> ReadText(CArchiveReader& ar) {
  auto t = std::make_unique<CTextObject>();
  std::uint32_t version = 0;
  ar.ReadDword(version);
  ar.ReadWord(t->m_nId);
  ar.ReadText(t->m_strText);
  ar.ReadText(t->m_strFont);
  ar.ReadInt(t->m_nPointSize);
  ReadRgba(ar, t->m_rgbaOutline);
  ReadRgba(ar, t->m_rgbaFillFrom);
  ReadRgba(ar, t->m_rgbaFillTo);
  ar.ReadInt(t->m_bBold);
  ar.ReadInt(t->m_bItalic);
  ar.ReadInt(t->m_rcBounds.m_nLeft);
  ar.ReadInt(t->m_rcBounds.m_nTop);
  ar.ReadInt(t->m_rcBounds.m_nRight);
  ar.ReadInt(t->m_rcBounds.m_nBottom);
  if (version >= 2) {
    ar.ReadText(t->m_strUrl);
    ar.ReadText(t->m_strTarget);
  }
  if (version >= 3) {
    ar.ReadInt(t->m_nOutlineWidth);
  }
  return t;
}

std::unique_ptr<CAudioObject> ReadAudio(CArchiveReader& ar) {
  auto a = std::make_unique<CAudioObject>();
  SkipDword(ar);
  ar.ReadWord(a->m_nId);
  ar.ReadText(a->m_strFileName);
  ar.ReadText(a->m_strFolder);
  ar.ReadMedia(a->m_data);
  SkipDword(ar); // reserved
  ar.ReadInt(a->m_nLengthMs);
  ar.ReadWord(a->m_nFormat);
  SkipDword(ar); // reserved
  ar.ReadInt(a->m_nSampleRate);
  ar.ReadInt(a->m_nBitRate);
  ar.ReadInt(a->m_nSampleBits);
  ar.ReadInt(a->m_bStereo);
  ar.ReadInt(a->m_bLoop);
  return a;
}

// Reads one movie library: the leading dword, then an array that accepts a single class. add must
// both read the record and store it, since nothing else consumes the record's bytes.
template <typename F> bool ReadLibrary(CArchiveReader& ar, const char* className, F&& add) {
  SkipDword(ar);
  return ReadArray(ar, {className}, [&](const std::string&, std::uint16_t) {
    add();
    return true;
  });
}

void ReadFlashManager(CArchiveReader& ar, CFlashManager& m) {
  std::uint32_t version = 0;
  ar.ReadDword(version);
  // The results of these five calls are ignored on purpose of flow: after a failure the later
  // reads fail too, and ReadRoot checks the reader once at the end.
  ReadLibrary(ar, kImage, [&] { m.m_images.Adopt(ReadImage(ar)); });
  ReadLibrary(ar, kInstance, [&] { m.m_instances.Add(ReadInstance(ar)); });
  ReadLibrary(ar, kTween, [&] { m.m_tweens.Add(ReadTween(ar)); });
  ReadLibrary(ar, kText, [&] { m.m_texts.Add(ReadText(ar)); });
  ReadLibrary(ar, kAudio, [&] { m.m_sounds.Adopt(ReadAudio(ar)); });
  ar.ReadInt(m.m_nNextId);
  SkipDword(ar); // reserved
  ar.ReadInt(m.m_nLastFrame);
  if (version >= 2) {
    ar.ReadInt(m.m_bControlPanel);
    ReadPanelColour(ar, m.m_rgbaPanelIcon);
    ReadPanelColour(ar, m.m_rgbaPanelIconOver);
    ReadPanelColour(ar, m.m_rgbaPanelOutlineOver);
    ar.ReadInt(m.m_bImageLink);
    ar.ReadInt(m.m_nImageLinkId);
    ar.ReadText(m.m_strImageLinkUrl);
    ar.ReadText(m.m_strMovieLinkUrl);
    ar.ReadText(m.m_strRedirectUrl);
    ar.ReadInt(m.m_bMovieLink);
    ar.ReadInt(m.m_bRedirect);
  }
}

// Follows WriteData field by field and adds the tail by schema. A schema 6 album, for example,
// ends after the image folder, so its background picture size, sound ids, movie and panel settings
// keep their defaults.
void ReadData(CArchiveReader& ar, CSDAData& d, std::uint16_t schema) {
  if (!ReadArray(ar, {kFrame}, [&](const std::string&, std::uint16_t frameSchema) {
        // The page head carries its own schema, which is passed on because it is counted
        // separately from the album's.
        d.AddPage(ReadFrame(ar, frameSchema));
        return true;
      })) {
    return;
  }
  SkipDword(ar);
  ar.ReadInt(d.m_nFrameRate);
  ar.ReadInt(d.m_nCanvasWidth);
  ar.ReadInt(d.m_nCanvasHeight);
  ar.ReadText(d.m_strAlbumName);
  ar.ReadInt(d.m_bMultiPage);
  ar.ReadDword(d.m_crBackground);
  ar.ReadText(d.m_strBgSoundFile);
  d.m_strBgSoundFile = DropFolder(d.m_strBgSoundFile);
  ar.ReadByteString(d.m_strBgSoundData);
  // Converted only if the bytes were read completely; after a failure the string may not hold a
  // whole sound. Albums written now have schema 11 and skip this step.
  if (schema < 3 && !ar.Failed()) // so did the background of these schemas
    ConvertLegacySoundData(d.m_strBgSoundData);
  ar.ReadText(d.m_strBgPictureFile);
  d.m_strBgPictureFile = DropFolder(d.m_strBgPictureFile);
  ar.ReadByteString(d.m_strBgPictureData);
  ar.ReadInt(d.m_bBgIsPicture);
  for (std::string* s : {&d.m_strPresentationUrl, &d.m_strTourId, &d.m_strHtmlCode, &d.m_strPublishStatus,
                         &d.m_strRecipients, &d.m_strProjectPath}) {
    ar.ReadText(*s);
  }
  if (schema >= 2) {
    ar.ReadText(d.m_strAlbumTitle);
  }
  if (schema >= 4) {
    ar.ReadText(d.m_strAlbumPictureFolder);
    ar.ReadInt(d.m_bLoopMovie);
  }
  // The schema test comes first, so for older albums ReadArray is not called and no bytes are
  // taken for a list they do not have.
  if (schema >= 5 && !ReadArray(ar, {kFontStyle}, [&](const std::string&, std::uint16_t) {
        d.m_fontStyles.push_back(ReadFontStyle(ar));
        return true;
      })) {
    return;
  }
  if (schema >= 6) {
    ar.ReadText(d.m_strImageFolder);
  }
  if (schema >= 7) {
    ar.ReadInt(d.m_nBgPictureWidth);
    ar.ReadInt(d.m_nBgPictureHeight);
  }
  if (schema >= 8) {
    ar.ReadText(d.m_strSoundFolder);
  }
  if (schema >= 9) {
    ar.ReadInt(d.m_bLoopBgSound);
  }
  if (schema >= 10) {
    ar.ReadInt(d.m_nBgSoundId);
    ar.ReadInt(d.m_nBgPictureId);
    // Albums below schema 10 have no movie model in the file, and d.m_movie stays as constructed.
    ReadFlashManager(ar, d.m_movie);
  }
  if (schema >= 11) {
    ar.ReadInt(d.m_bControlPanel);
    ReadPanelColour(ar, d.m_rgbaPanelIcon);
    ReadPanelColour(ar, d.m_rgbaPanelIconOver);
    ReadPanelColour(ar, d.m_rgbaPanelOutlineOver);
    ar.ReadInt(d.m_bImageLink);
    ar.ReadInt(d.m_nImageLinkId);
    for (std::string* s :
         {&d.m_strMovieLinkUrl, &d.m_strRedirectUrl, &d.m_strMovieLinkTarget, &d.m_strRedirectTarget}) {
      ar.ReadText(*s);
    }
    ar.ReadInt(d.m_bMovieLink);
    ar.ReadInt(d.m_bRedirect);
    ar.ReadInt(d.m_nPanelStyle);
  }
}

// Requires a new object of the album class at the start of the archive. On failure out is left
// untouched, so the callers that promise an empty album reset it themselves.
bool ReadRoot(CArchiveReader& ar, CSDAData& out) {
  CArchiveReader::CObjectHead head;
  if (!ar.ReadObjectHead(head) || head.m_nRef != CArchiveReader::ERef::kNew || head.m_strClass != kData) {
    return false;
  }
  CSDAData loaded;
  ReadData(ar, loaded, head.m_nSchema);
  // The single check that covers the unchecked reads in the readers above; a new reader may leave
  // out its own checks only because of this one.
  if (ar.Failed()) {
    return false;
  }
  out = std::move(loaded);
  return true;
}

} // namespace

// Flush has to come before the bytes are returned, as the writer may still hold output back until
// then.
std::vector<std::uint8_t> WriteProjectBytes(const CSDAData& data) {
  std::vector<std::uint8_t> bytes;
  CArchiveWriter ar(bytes);
  WriteData(ar, data);
  ar.Flush();
  return bytes;
}

bool ReadProjectBytes(std::span<const std::uint8_t> bytes, CSDAData& out) {
  CArchiveReader ar(bytes);
  if (!ReadRoot(ar, out)) {
    // ReadRoot does not touch out when it fails, so the caller's previous album would otherwise
    // still be there.
    out = CSDAData();
    return false;
  }
  return true;
}

std::unique_ptr<CSDAData> CopyAlbum(const CSDAData& data) {
  // Everything but the media goes through the project format, so the copy is what saving and
  // reading the album would give; the media themselves are shared, in the order written.
  std::vector<std::uint8_t> bytes;
  // Filled by the writer in the order it meets the media and handed to the reader in that same
  // order. This works only while writers and readers visit images and sounds in one sequence.
  std::vector<CMediaBytes> media;
  {
    // The inner block ends the writer's life before the reader starts on the same bytes.
    CArchiveWriter ar(bytes);
    ar.LeaveMediaOut(media);
    WriteData(ar, data);
    if (!ar.Flush())
      return nullptr;
  }
  auto copy = std::make_unique<CSDAData>();
  CArchiveReader ar(bytes);
  ar.GiveMedia(media);
  // Comparing the counts catches a reader that took fewer media than were written, which would
  // leave pictures or sounds attached to the wrong objects or to none.
  if (!ReadRoot(ar, *copy) || ar.GetMediaGiven() != media.size())
    return nullptr;
  return copy;
}

namespace {

// Writes the album to path through a temporary file that takes its place once complete. When
// placed is given, the album's media written are listed there with the new file opened for
// reading (null when it is no regular file).
int WriteProjectFile(const CSDAData& data, const std::string& path, std::string* error,
                     std::vector<CArchiveWriter::CWrittenMedia>* placed,
                     std::shared_ptr<CMediaSource>* written) {
  // Until Commit succeeds the target path is untouched, so the early returns below leave an
  // existing project as it was.
  CReplacingFile file(path);
  if (!file.IsOpen())
    return 0;
  bool ok = false;
  {
    // The writer is confined to this block so that it is finished with the descriptor before the
    // file is committed.
    CArchiveWriter ar(file.Fd());
    WriteData(ar, data);
    ok = ar.Flush();
    if (!ok && error != nullptr)
      *error = ar.GetError();
    // The list is taken only after a successful flush, when the recorded places are really in the
    // file.
    if (ok && placed != nullptr)
      *placed = ar.GetWrittenMedia();
  }
  if (!ok)
    return -1; // file's destructor removes what was written; the old file stays
  // The descriptor is opened before the rename, so it is the inode just written whatever
  // takes the name afterwards.
  int readFd = -1;
  if (written != nullptr) {
    struct stat st {};
    readFd = ::open(file.TempPath().c_str(), O_RDONLY | O_CLOEXEC);
    // Media are read later by offset, which needs a regular file. Failing here does not fail the
    // save: written stays null and the function still returns 1.
    if (readFd >= 0 && (::fstat(readFd, &st) != 0 || !S_ISREG(st.st_mode))) {
      ::close(readFd);
      readFd = -1;
    }
  }
  // The descriptor has not been handed to a CMediaSource yet, so it has to be closed by hand on
  // this path.
  if (!file.Commit()) {
    if (readFd >= 0)
      ::close(readFd);
    return -1;
  }
  // The source is given the final path, since the temporary name no longer exists after the
  // commit.
  if (written != nullptr && readFd >= 0)
    *written = CMediaSource::Adopt(readFd, path);
  return 1;
}

} // namespace

int SaveProject(const CSDAData& data, const std::string& path, std::string* error) {
  return WriteProjectFile(data, path, error, nullptr, nullptr);
}

// The album must not change between the write and the loop below, because placed holds pointers to
// its media objects.
int SaveProjectAndReopen(CSDAData& data, const std::string& path, std::string* error) {
  std::vector<CArchiveWriter::CWrittenMedia> placed;
  std::shared_ptr<CMediaSource> written;
  const int saved = WriteProjectFile(data, path, error, &placed, &written);
  // Without a reopened file the save still counts, and the media keep the source they had before.
  if (saved != 1 || !written)
    return saved;
  // Every medium written belongs to data, which is not const here.
  for (const CArchiveWriter::CWrittenMedia& m : placed) {
    // The new value is built completely, including the size read from the old one, before the
    // assignment replaces it. Only the location changes; the digest recorded during writing goes
    // along.
    auto* bytes = const_cast<CMediaBytes*>(m.m_pBytes);
    *bytes = CMediaBytes(written, m.m_nOffset, bytes->GetSize(), m.m_nDigest);
  }
  return 1;
}

int LoadProject(const std::string& path, CSDAData& out) {
  // Cleared first, so that every early return leaves an empty album.
  out = CSDAData();
  struct stat st {};
  // errno is looked at right after this call; anything put in between could overwrite it and
  // change which result the caller gets.
  const int fd = OpenRegularFile(path, &st);
  if (fd < 0) {
    // A folder is no project; a FIFO or a device is not even read.
    return errno == EISDIR ? -1 : 0;
  }
  // The file stays open while media point into it; it closes with the last of them.
  std::shared_ptr<CMediaSource> source = CMediaSource::Adopt(fd, path);
  if (!source)
    return -1;
  bool ok = false;
  {
    // The reader uses the descriptor the source has adopted, so source must outlive it; the outer
    // scope sees to that.
    CArchiveReader ar(fd, static_cast<std::uint64_t>(st.st_size));
    // Has to be set before reading starts, so that the media found can point into the file instead
    // of being loaded.
    ar.SetMediaSource(source, 0);
    ok = ReadRoot(ar, out);
  }
  if (!ok) {
    out = CSDAData();
    return -1;
  }
  return 1;
}
