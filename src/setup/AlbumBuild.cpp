/*
 * Lets an album style be applied and undone as a single edit. BuildAlbumEdit does its work on a
 * copy while the given album stays untouched, then wraps the finished copy in an edit. Applying
 * that edit exchanges the two albums, and the edit it returns holds the former one.
 */
#include "setup/AlbumBuild.h"

#include "model/AlbumStyles.h"
#include "model/MediaSpool.h"
#include "model/ProjectEdits.h"
#include "model/ProjectFile.h"
#include "model/SDAData.h"
#include "platform/RegistrySettings.h"

#include <utility>

namespace {
// Swaps the whole album with the one it holds; applied again it swaps back.
class CReplaceAlbumEdit final : public CProjectEdit {
public:
  explicit CReplaceAlbumEdit(std::unique_ptr<CSDAData> album) : m_pAlbum(std::move(album)) {}
  // The swap leaves the former album in m_pAlbum, which moves on into the returned edit. This edit
  // then holds nothing, so it must be applied only once; undo and redo go on with the edit each
  // Apply returns.
  std::unique_ptr<CProjectEdit> Apply(CSDAData& data) override {
    std::swap(data, *m_pAlbum);
    return std::make_unique<CReplaceAlbumEdit>(std::move(m_pAlbum));
  }
  CProjectChange Change() const override {
    CProjectChange change;
    change.m_nWhat = CProjectChange::kAlbum | CProjectChange::kPages | CProjectChange::kObjects |
                     CProjectChange::kResources;
    return change;
  }

private:
  std::unique_ptr<CSDAData> m_pAlbum;
};
} // namespace

CAlbumStyleEnv AlbumStyleEnvOf(const CRegistrySettings& settings) {
  CAlbumStyleEnv env;
  env.m_strAudioFolder = settings.ReadString("AudioTemplateFolder");
  env.m_strProgramPath = settings.GetProgramPath();
  env.m_pSpool = CMediaSpool::Make(CMediaSpool::DefaultFolder());
  return env;
}

std::unique_ptr<CProjectEdit> BuildAlbumEdit(const CSDAData& data, const std::vector<std::string>& pictures,
                                             int styleCode, const CRegistrySettings& settings,
                                             std::vector<std::string>& leftOut,
                                             const std::function<void(CAlbumSettings&)>& settle) {
  leftOut.clear();
  std::unique_ptr<CSDAData> album = CopyAlbum(data);
  if (!album)
    return nullptr;
  // Runs before the build so that the style works from the settled values; an empty settle is
  // skipped.
  if (settle)
    ApplyEdit(*album, EditAlbum(*album, settle));
  leftOut = BuildAlbum(*album, pictures, styleCode, AlbumStyleEnvOf(settings));
  return std::make_unique<CReplaceAlbumEdit>(std::move(album));
}
