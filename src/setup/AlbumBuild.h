#pragma once

#include "model/ProjectEdit.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

class CRegistrySettings;
class CSDAData;
struct CAlbumSettings;
struct CAlbumStyleEnv;

// The sample media folders the settings point at, a clock-seeded random source and the default
// media spool: what a style builds an album with.
CAlbumStyleEnv AlbumStyleEnvOf(const CRegistrySettings& settings);

// An album style's build as one edit: the album is copied (through the bytes of a saved
// file), settle changes the copy's album-wide values (the title the style puts on its first
// page, the picture folder), the style builds the copy's pages from the pictures with the
// sample media the settings point at, and applying the edit puts the copy in the album's place.
// Undo puts the album back as it was. Null when the album cannot be copied. leftOut receives the
// pictures the style could not take in (not pictures, damaged, cut short), in the order given.
std::unique_ptr<CProjectEdit> BuildAlbumEdit(const CSDAData& data, const std::vector<std::string>& pictures,
                                             int styleCode, const CRegistrySettings& settings,
                                             std::vector<std::string>& leftOut,
                                             const std::function<void(CAlbumSettings&)>& settle = {});
