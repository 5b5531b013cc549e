#pragma once

#include <string>
#include <string_view>

class IUserDialogs;

// The web page of a publication: the installed template "FLTemp.htm" with its two markers,
// INSERT_TITLE_HERE (the album's name) and INSERT_SOURCE_CODE_HERE (the embedding snippet).

// Reads the template from the program's data folder ("ProgramPath"). False when it is missing
// or cannot be read; the user is told why.
bool LoadHtmlTemplate(std::string& html, IUserDialogs& dialogs);

// Text made safe inside HTML text and attribute values (& < > " ').
std::string HtmlEscape(std::string_view text);

// The element that embeds the movie in a page, at the canvas size: an OBJECT with its six
// parameters and an EMBED inside it. movieName is inserted as HTML-escaped text; the two hosts
// are those of the player's cabinet and download page.
std::string EmbeddingSnippet(int width, int height, std::string_view movieName, std::string_view cabinetHost,
                             std::string_view downloadHost);

// The template with every title marker replaced by the (escaped) album name, then every source
// marker by the snippet.
std::string FillHtmlTemplate(std::string_view html, std::string_view albumName, std::string_view snippet);
