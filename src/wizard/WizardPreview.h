#pragma once

class QWidget;

// Makes a movie of the open project and shows it in the preview window; the shell provides
// it, the wizard's pages ask for it. ownerPage is told nothing: the window is the shell's.
class IProjectPreviewer {
public:
  virtual ~IProjectPreviewer() = default;
  // Pages firstPage to lastPage (counted from 0), or the whole album when firstPage is -1.
  virtual void PreviewProject(QWidget* ownerPage, int firstPage, int lastPage) = 0;
  // Step 2 shows another page: a page's preview stops playing, one still being made is
  // dropped; the whole album's plays on.
  virtual void StopPreview() = 0;
  // The step the preview was asked from is left: the window closes and any preview still
  // being made is dropped.
  virtual void ClosePreview() = 0;
};
