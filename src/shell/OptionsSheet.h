#pragma once

#include <QDialog>
#include <array>

class CWizardDoc;
class CWizardView;
class IUserDialogs;
class QCheckBox;
class QLabel;
class QLineEdit;
class QSlider;
class QTabWidget;

// A page of the preferences: it reads its values when first shown and writes them when the
// sheet is closed with OK; a page never shown is neither read nor written.
class COptionsPage : public QWidget {
  Q_OBJECT
public:
  using QWidget::QWidget;
  bool IsLoaded() const { return m_bLoaded; }
  void EnsureLoaded();
  // Whether the page's entries may be kept (the page has told the user what is wrong).
  virtual bool Validate() { return true; }
  virtual void Write() = 0;

protected:
  virtual void Load() = 0;
  void showEvent(QShowEvent* event) override;

private:
  bool m_bLoaded = false;
};

// "Directories": the projects and templates folders of the preferences and the open
// project's picture and sound folders, each with a folder picker.
class COptionsDirectoriesPage : public COptionsPage {
  Q_OBJECT
public:
  COptionsDirectoriesPage(CWizardDoc& document, IUserDialogs& dialogs, QWidget* parent = nullptr);
  void Write() override;
  QLineEdit* Field(int index) const { return m_fields[static_cast<std::size_t>(index)]; }

protected:
  void Load() override;

private:
  CWizardDoc& m_document;
  IUserDialogs& m_dialogs;
  std::array<QLineEdit*, 4> m_fields{};
};

// "Compression": the sounds' bit rate and the pictures' quality.
class COptionsCompressionPage : public COptionsPage {
  Q_OBJECT
public:
  explicit COptionsCompressionPage(QWidget* parent = nullptr);
  void Write() override;
  QSlider* BitRateSlider() const { return m_pBitRate; }
  QSlider* QualitySlider() const { return m_pQuality; }
  QLabel* BitRateLabel() const { return m_pBitRateValue; }
  QLabel* QualityLabel() const { return m_pQualityValue; }

protected:
  void Load() override;

private:
  QSlider* m_pBitRate = nullptr;
  QSlider* m_pQuality = nullptr;
  QLabel* m_pBitRateValue = nullptr;
  QLabel* m_pQualityValue = nullptr;
  QCheckBox* m_pResize = nullptr;
};

// "Limits": the largest canvas, files, page duration and recording time the pages accept.
class COptionsLimitsPage : public COptionsPage {
  Q_OBJECT
public:
  COptionsLimitsPage(IUserDialogs& dialogs, QWidget* parent = nullptr);
  bool Validate() override;
  void Write() override;
  QLineEdit* Field(int index) const { return m_fields[static_cast<std::size_t>(index)]; }

protected:
  void Load() override;

private:
  IUserDialogs& m_dialogs;
  std::array<QLineEdit*, 8> m_fields{};
};

// "Program Settings": the quick album wizard at start and the thumbnail viewer's warning.
class COptionsProgramSettingsPage : public COptionsPage {
  Q_OBJECT
public:
  explicit COptionsProgramSettingsPage(QWidget* parent = nullptr);
  void Write() override;
  QCheckBox* ShowWizardBox() const { return m_pShowWizard; }
  QCheckBox* WarningBox() const { return m_pWarning; }

protected:
  void Load() override;

private:
  QCheckBox* m_pShowWizard = nullptr;
  QCheckBox* m_pWarning = nullptr;
};

class COptionsAccountPage;

// "Preferences": the pages over the settings and the open project (the four of the folders,
// compression, limits and program settings, and the hosting service account). OK writes the
// pages that were shown (a page whose entries are refused keeps the sheet open on it); Cancel
// writes nothing.
class COptionsSheet : public QDialog {
  Q_OBJECT
public:
  COptionsSheet(CWizardDoc& document, CWizardView* view, IUserDialogs& dialogs, QWidget* parent = nullptr);

  // Shows one of the pages (the sheet opens on the first).
  void ShowPage(COptionsPage* page);

  QTabWidget* Tabs() const { return m_pTabs; }
  COptionsDirectoriesPage* Directories() const { return m_pDirectories; }
  COptionsCompressionPage* Compression() const { return m_pCompression; }
  COptionsLimitsPage* Limits() const { return m_pLimits; }
  COptionsProgramSettingsPage* ProgramSettings() const { return m_pProgram; }
  COptionsAccountPage* Account() const { return m_pAccount; }

  void accept() override;

private:
  CWizardView* m_pView;
  QTabWidget* m_pTabs = nullptr;
  COptionsDirectoriesPage* m_pDirectories = nullptr;
  COptionsCompressionPage* m_pCompression = nullptr;
  COptionsLimitsPage* m_pLimits = nullptr;
  COptionsProgramSettingsPage* m_pProgram = nullptr;
  COptionsAccountPage* m_pAccount = nullptr;
  int m_nCurrentTab = 0;
};
