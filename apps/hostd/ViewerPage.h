#pragma once

#include <string>

// The address of a publication's viewer page: BASE/tours/VIEWERID/
std::string ViewerUrl(const std::string& baseUrl, const std::string& viewerId);

// The viewer page: the title and the movie ("movie.swf" beside the page) played at its size by
// the player files the service serves under /ruffle/.
std::string BuildViewerPage(const std::string& title, int width, int height);
