/*
 * Turns a loaded album into one ordered JSON value and, as a separate step, turns such a value
 * into indented text. DescribeProject builds the value from the pages, the album settings, the
 * resource libraries and the font styles, each through a helper that only reads the model.
 * FormatProjectInfo knows nothing of the model: Print and PrintRecords call each other and pick a
 * layout from the shape of each value and from a few key names. A change of key or shape in the
 * first half therefore changes the text as well. Both halves keep keys in the order in which they
 * were inserted.
 */
#include "ProjectInfo.h"

#include "model/SDAData.h"

#include <cstdio>
#include <string_view>
#include <vector>

using Json = nlohmann::ordered_json;

namespace {

// 0x00BBGGRR as "#RRGGBB".
std::string ColourText(COLORREF colour) {
  // Holds "#", six hex digits and the closing null: 8 characters.
  char text[8];
  // Red sits in the lowest byte, so the bytes come out in reverse: 0x000080FF gives "#FF8000".
  std::snprintf(text, sizeof text, "#%02X%02X%02X", colour & 0xFFu, (colour >> 8) & 0xFFu,
                (colour >> 16) & 0xFFu);
  return text;
}

std::string RgbaText(const CRgba& c) {
  char text[10];
  std::snprintf(text, sizeof text, "#%02X%02X%02X%02X", unsigned{c.m_nRed}, unsigned{c.m_nGreen},
                unsigned{c.m_nBlue}, unsigned{c.m_nAlpha});
  return text;
}

Json Size(std::int64_t width, std::int64_t height) {
  return Json{{"width", width}, {"height", height}};
}

// The name of a code from a table, or the code itself when the table has none for it.
std::string CodeName(std::int32_t code, std::initializer_list<std::string_view> names) {
  // With {"black", "blue", "silver"}, 2 gives "silver" while 3 gives "code 3" and -1 gives "code
  // -1".
  if (code >= 0 && static_cast<std::size_t>(code) < names.size())
    return std::string(names.begin()[code]);
  return "code " + std::to_string(code);
}

// What each effect does to the object on its page, as the timeline places it.
Json DescribeEffects(const CSDAObject& o) {
  Json effects = Json::array();
  if (o.m_nSizing != 0) {
    const bool grows = o.m_nSizing == 1;
    // Reference 0 starts the change from the object's own size, 1 ends it there. A sizing code
    // other than 0 and 1 is read as shrinking; a reference outside 0 and 1 is reported with its
    // raw codes.
    if (o.m_nSizingRef == 0)
      effects.push_back(grows ? "grows from its size to three times it" : "shrinks from its size to nothing");
    else if (o.m_nSizingRef == 1)
      effects.push_back(grows ? "grows from nothing to its size" : "shrinks from three times its size to it");
    else
      effects.push_back("sizing " + std::to_string(o.m_nSizing) + " with reference " +
                        std::to_string(o.m_nSizingRef) + " (no change)");
  }
  if (o.m_nMoving != 0) {
    // Only codes 1 to 4 have a direction, and the check also keeps the lookup with m_nMoving - 1
    // inside the four names. Moving 3 with reference 1 gives "moves N px up into its place".
    const bool known =
        o.m_nMoving >= 1 && o.m_nMoving <= 4 && (o.m_nPositionRef == 0 || o.m_nPositionRef == 1);
    if (known) {
      static constexpr const char* kDirections[] = {"right", "left", "up", "down"};
      effects.push_back("moves " + std::to_string(CSDAObject::GetMovingDistance(o.m_nDistance)) + " px " +
                        kDirections[o.m_nMoving - 1] +
                        (o.m_nPositionRef == 0 ? " away from its place" : " into its place"));
    } else {
      effects.push_back("moving " + std::to_string(o.m_nMoving) + " with reference " +
                        std::to_string(o.m_nPositionRef) + " (no movement)");
    }
  }
  // Any non-zero code other than 1 counts as the opposite effect, here and for the fade.
  if (o.m_nSpin != 0)
    effects.push_back(o.m_nSpin == 1 ? "turns once clockwise" : "turns once anticlockwise");
  if (o.m_nFade != 0)
    effects.push_back(o.m_nFade == 1 ? "fades in" : "fades out");
  return effects;
}

Json DescribeObject(const CSDAObject& o, int index) {
  // The class of the object decides the kind and which fields follow; m_nKind is consulted only
  // when both casts give null.
  const auto* picture = dynamic_cast<const CSDABitmapObject*>(&o);
  const auto* text = dynamic_cast<const CSDATextObject*>(&o);
  Json j;
  j["index"] = index;
  j["kind"] = picture ? "picture" : text ? "text" : CodeName(o.m_nKind, {"picture", "text"});
  j["resource_id"] = o.m_nResourceId;
  if (picture) {
    j["file"] = picture->m_strFileName;
    // The undetermined value is tested first as it has its own word. The table's first entry only
    // fills slot 0, which puts BMP at 1 and JPEG at 2.
    j["image_kind"] = picture->m_nImageKind == CSDABitmapObject::kImageUndetermined
                          ? std::string("undetermined")
                          : CodeName(picture->m_nImageKind, {"code 0", "BMP", "JPEG"});
    j["display_size"] = Size(picture->m_nDisplayWidth, picture->m_nDisplayHeight);
  }
  if (text) {
    j["text"] = text->m_strText;
    j["font"] = text->m_strFont;
    j["point_size"] = text->m_nPointSize;
    j["colour"] = ColourText(text->m_crColor);
    j["bold"] = text->m_bBold != 0;
    j["italic"] = text->m_bItalic != 0;
  }
  j["position"] = Json{{"h_align", CodeName(o.m_nHAlign, {"left", "centre", "right", "at x"})},
                       {"v_align", CodeName(o.m_nVAlign, {"top", "middle", "bottom", "at y"})},
                       {"x", o.m_nX},
                       {"y", o.m_nY}};
  j["scale"] = Json{{"x", o.m_fScaleX}, {"y", o.m_fScaleY}};
  j["effects"] = DescribeEffects(o);
  // The raw codes stay beside the wording because the wording merges some of them: spin 2 and spin
  // 3 both read "turns once anticlockwise".
  j["effect_codes"] =
      Json{{"sizing", o.m_nSizing},     {"sizing_ref", o.m_nSizingRef},     {"moving", o.m_nMoving},
           {"distance", o.m_nDistance}, {"position_ref", o.m_nPositionRef}, {"spin", o.m_nSpin},
           {"fade", o.m_nFade}};
  if (picture && !picture->m_strImageData.empty())
    j["embedded_picture_bytes"] = picture->m_strImageData.size();
  return j;
}

Json DescribePage(const CSDAFrame& page, int index) {
  Json j;
  j["index"] = index;
  j["duration"] = page.m_dDuration;
  j["flags"] = page.m_nFlags;
  j["sound_id"] = page.m_nSoundId;
  j["sound_file"] = page.m_strSoundFile;
  if (!page.m_strSoundData.empty())
    j["embedded_sound_bytes"] = page.m_strSoundData.size();
  Json objects = Json::array();
  // The index is the slot in the page plus one, and empty slots are skipped without closing the
  // gap: slots A, null, B give 1 and 3.
  for (std::size_t i = 0; i < page.m_objects.size(); ++i)
    if (page.m_objects[i])
      objects.push_back(DescribeObject(*page.m_objects[i], static_cast<int>(i) + 1));
  j["objects"] = std::move(objects);
  return j;
}

Json DescribeAlbum(const CSDAData& d) {
  Json background;
  background["colour"] = ColourText(d.m_crBackground);
  // The comparisons with 0 turn the flags into JSON booleans, which Scalar later prints as yes or
  // no; a flag stored as a number would be printed as a number.
  background["is_picture"] = d.m_bBgIsPicture != 0;
  background["picture_id"] = d.m_nBgPictureId;
  background["picture_file"] = d.m_strBgPictureFile;
  background["picture_size"] = Size(d.m_nBgPictureWidth, d.m_nBgPictureHeight);
  background["sound_id"] = d.m_nBgSoundId;
  background["sound_file"] = d.m_strBgSoundFile;
  background["loop_sound"] = d.m_bLoopBgSound != 0;
  if (!d.m_strBgPictureData.empty())
    background["embedded_picture_bytes"] = d.m_strBgPictureData.size();
  if (!d.m_strBgSoundData.empty())
    background["embedded_sound_bytes"] = d.m_strBgSoundData.size();

  Json j;
  j["name"] = d.m_strAlbumName;
  j["title"] = d.m_strAlbumTitle;
  j["project_path"] = d.m_strProjectPath;
  j["image_folder"] = d.m_strImageFolder;
  j["picture_folder"] = d.m_strAlbumPictureFolder;
  j["sound_folder"] = d.m_strSoundFolder;
  j["canvas"] = Size(d.m_nCanvasWidth, d.m_nCanvasHeight);
  j["frame_rate"] = d.m_nFrameRate;
  j["multi_page"] = d.m_bMultiPage != 0;
  j["loop_movie"] = d.m_bLoopMovie != 0;
  j["background"] = std::move(background);
  j["control_panel"] = Json{{"shown", d.m_bControlPanel != 0},
                            {"style", CodeName(d.m_nPanelStyle, {"black", "blue", "silver"})}};
  // The image link's address is kept in the movie object, while the rest of the links come from
  // the album itself.
  j["links"] = Json{{"image_link", d.m_bImageLink != 0},
                    {"image_link_id", d.m_nImageLinkId},
                    {"image_link_url", d.m_movie.m_strImageLinkUrl},
                    {"movie_link", d.m_bMovieLink != 0},
                    {"movie_link_url", d.m_strMovieLinkUrl},
                    {"movie_link_target", d.m_strMovieLinkTarget},
                    {"redirect", d.m_bRedirect != 0},
                    {"redirect_url", d.m_strRedirectUrl},
                    {"redirect_target", d.m_strRedirectTarget}};
  j["publish"] = Json{{"presentation_url", d.m_strPresentationUrl},
                      {"tour_id", d.m_strTourId},
                      {"status", d.m_strPublishStatus},
                      {"recipients", d.m_strRecipients},
                      {"html_code", d.m_strHtmlCode}};
  return j;
}

Json DescribeLibraries(const CFlashManager& m) {
  Json images = Json::array();
  for (int i = 0; i < m.m_images.GetCount(); ++i) {
    // Entries are used without a null test, so GetAt has to give an object for each index below
    // GetCount.
    const CImageData& image = *m.m_images.GetAt(i);
    images.push_back(Json{{"id", image.m_nId},
                          {"file", image.m_strFileName},
                          {"folder", image.m_strFolder},
                          {"natural_size", Size(image.m_nWidth, image.m_nHeight)},
                          {"target_size", Size(image.m_nTargetWidth, image.m_nTargetHeight)},
                          {"jpeg_quality", image.m_nJpegQuality},
                          {"jpeg_bytes", image.GetJpegBytes().GetSize()},
                          {"url", image.m_strUrl}});
  }
  Json sounds = Json::array();
  for (int i = 0; i < m.m_sounds.GetCount(); ++i) {
    const CAudioObject& sound = *m.m_sounds.GetAt(i);
    sounds.push_back(Json{{"id", sound.m_nId},
                          {"file", sound.m_strFileName},
                          {"folder", sound.m_strFolder},
                          {"format", CodeName(sound.m_nFormat, {"MP3", "WAV"})},
                          {"length_ms", sound.m_nLengthMs},
                          {"bit_rate", sound.m_nBitRate},
                          {"stereo", sound.m_bStereo != 0},
                          {"loop", sound.m_bLoop != 0},
                          {"bytes", sound.GetDataBytes().GetSize()}});
  }
  Json texts = Json::array();
  for (int i = 0; i < m.m_texts.GetCount(); ++i) {
    const CTextObject& text = *m.m_texts.GetAt(i);
    texts.push_back(Json{{"id", text.m_nId},
                         {"text", text.m_strText},
                         {"font", text.m_strFont},
                         {"point_size", text.m_nPointSize},
                         {"bold", text.m_bBold != 0},
                         {"italic", text.m_bItalic != 0},
                         {"colour", RgbaText(text.m_rgbaFillFrom)},
                         {"url", text.m_strUrl}});
  }
  Json j;
  j["next_id"] = m.m_nNextId;
  j["images"] = std::move(images);
  j["sounds"] = std::move(sounds);
  j["texts"] = std::move(texts);
  j["tweens"] = m.m_tweens.GetCount();
  j["instances"] = m.m_instances.GetCount();
  return j;
}

Json DescribeFontStyle(const CFontStyle& s) {
  return Json{{"name", s.m_strName},
              {"font", s.m_strFont},
              {"size", s.m_strSize},
              {"script", s.m_strScript},
              {"colour", s.m_strColor},
              {"style", s.m_strStyle},
              {"strike_out", s.m_bStrikeOut != 0},
              {"underline", s.m_bUnderline != 0}};
}

// ---------------------------------------------------------------------------------------------
// The readable form

std::string Label(const std::string& key) {
  std::string label = key;
  for (char& c : label)
    if (c == '_')
      c = ' ';
  return label;
}

// "pages" -> "page", "font_styles" -> "font style".
std::string Singular(const std::string& key) {
  std::string label = Label(key);
  // Drops one final "s" and knows no other plural: "libraries" would become "librarie", so the key
  // of a record list needs a plain "s" plural.
  if (label.ends_with('s'))
    label.pop_back();
  return label;
}

bool IsSize(const Json& value) {
  // Exactly two members are required, so an object that has a width, a height and something more
  // is printed in full.
  return value.is_object() && value.size() == 2 && value.contains("width") && value.contains("height");
}

std::string Scalar(const Json& value) {
  if (value.is_boolean())
    return value.get<bool>() ? "yes" : "no";
  if (value.is_null())
    return "none";
  // Compact output that leaves non-ASCII letters as they are; strings come out quoted and escaped.
  // With the replace handler, bytes that are not valid UTF-8 become the replacement character,
  // where the default handler would throw.
  return value.dump(-1, ' ', false, Json::error_handler_t::replace);
}

bool IsRecordList(const Json& value) {
  for (const Json& element : value)
    if (!element.is_object())
      return false;
  // An empty list is no record list, so Print shows it as "none" instead of a heading with count
  // 0.
  return !value.empty();
}

void Print(std::string& out, const Json& object, int indent);

void PrintRecords(std::string& out, const std::string& key, const Json& list, int indent) {
  const std::string pad(static_cast<std::size_t>(indent), ' ');
  out += pad + Label(key) + ": " + std::to_string(list.size()) + "\n";
  std::size_t position = 0;
  for (const Json& element : list) {
    ++position;
    std::string heading = Singular(key) + " ";
    const auto index = element.find("index");
    // Pages and objects carry their own index, which keeps gaps visible; images, sounds, texts and
    // font styles have none and are numbered by their place in the list.
    heading += index != element.end() ? Scalar(*index) : std::to_string(position);
    const auto kind = element.find("kind");
    if (kind != element.end() && kind->is_string())
      heading += " (" + kind->get<std::string>() + ")";
    out += pad + "  " + heading + "\n";
    // A copy, so the caller's value keeps the two keys taken out here. Erasing a key that is
    // missing does nothing.
    Json fields = element;
    fields.erase("index");
    fields.erase("kind");
    Print(out, fields, indent + 4);
  }
}

void Print(std::string& out, const Json& object, int indent) {
  const std::string pad(static_cast<std::size_t>(indent), ' ');
  for (const auto& [key, value] : object.items()) {
    // The order of the tests matters: a size is also an object and a record list also an array, so
    // the narrower shape has to come first. A canvas of 640 by 480 gives "canvas: 640 x 480".
    if (IsSize(value)) {
      out += pad + Label(key) + ": " + Scalar(value["width"]) + " x " + Scalar(value["height"]) + "\n";
    } else if (value.is_object()) {
      out += pad + Label(key) + "\n";
      Print(out, value, indent + 2);
    } else if (value.is_array() && IsRecordList(value)) {
      PrintRecords(out, key, value, indent);
    } else if (value.is_array()) {
      // Strings in a plain list are joined without the quotes Scalar would add, as in "effects:
      // turns once clockwise, fades in".
      std::string line;
      for (const Json& element : value)
        line +=
            (line.empty() ? "" : ", ") + (element.is_string() ? element.get<std::string>() : Scalar(element));
      out += pad + Label(key) + ": " + (line.empty() ? "none" : line) + "\n";
    } else {
      out += pad + Label(key) + ": " + Scalar(value) + "\n";
    }
  }
}

} // namespace

Json DescribeProject(const CSDAData& data) {
  Json pages = Json::array();
  for (std::size_t i = 0; i < data.m_pages.size(); ++i)
    if (data.m_pages[i])
      pages.push_back(DescribePage(*data.m_pages[i], static_cast<int>(i) + 1));
  Json fontStyles = Json::array();
  // Styles carry no index, so skipping a null one closes the gap in the numbering of the text.
  for (const auto& style : data.m_fontStyles)
    if (style)
      fontStyles.push_back(DescribeFontStyle(*style));

  Json j;
  j["album"] = DescribeAlbum(data);
  j["pages"] = std::move(pages);
  j["libraries"] = DescribeLibraries(data.m_movie);
  j["font_styles"] = std::move(fontStyles);
  return j;
}

std::string FormatProjectInfo(const Json& info) {
  std::string out;
  Print(out, info, 0);
  return out;
}
