#pragma once

#include <string>
#include <string_view>

class IUserDialogs;

// The web page of a publication: the installed template "FLTemp.htm" with its three markers,
// INSERT_TITLE_HERE (the album's name), INSERT_SOURCE_CODE_HERE (the embedding snippet) and
// INSERT_VIDEO_LINK_HERE (the link to the album's video, or nothing).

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

// The paragraph that links the video published beside the page: "Watch as a video" to
// videoName, relative to the page (escaped for a URL and for HTML). Empty when videoName is.
std::string VideoLinkHtml(std::string_view videoName);

// The template with every title marker replaced by the (escaped) album name, then every source
// marker by the snippet, then every video marker by VideoLinkHtml(videoName): nothing is left of
// it when there is no video.
std::string FillHtmlTemplate(std::string_view html, std::string_view albumName, std::string_view snippet,
                             std::string_view videoName = {});
