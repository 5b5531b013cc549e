/*
 * Edits one picture object's path, placement, scales and effect in a working copy, m_values, that
 * the caller sets before running the dialog and reads after OK. Path, placement and scales live in
 * the controls until ReadControls copies them over; the effect word and the adjusted size go
 * straight into m_values when their own dialogs are accepted. The preview is built from both, so
 * it also shows edits not read yet. OK reads the controls, lets DecidePageImageOk refuse, close
 * unchanged or convert, and runs the conversion on a worker thread while a local event loop keeps
 * the window painting.
 */
#include "objectdlg/PageImageDlg.h"

#include "audio/AudioControllerState.h"
#include "model/ImageLibrary.h"
#include "model/SDAData.h"
#include "model/SDAObject.h"
#include "objectdlg/DialogParts.h"
#include "objectdlg/EffectPreview.h"
#include "objectdlg/EffectsDlg.h"
#include "objectdlg/ImageAdjustDlg.h"
#include "objectdlg/ObjectChecks.h"
#include "objectdlg/PictureConversion.h"
#include "platform/CxImage.h"
#include "platform/PathUtil.h"
#include "platform/PictureTypes.h"
#include "platform/StringTable.h"
#include "platform/UserDialogs.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QEventLoop>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QThread>
#include <memory>

namespace {

// String table number of the error shown when the picture cannot be loaded or found.
constexpr int kNotFound = 53;
constexpr int kAdjustImage = 61669;

QSlider* ScaleSlider(const QString& name) {
  auto* slider = new QSlider(Qt::Horizontal);
  slider->setRange(kScaleSliderMin, kScaleSliderMax);
  slider->setAccessibleName(name);
  return slider;
}

// A full path names a file on disk; anything else is a picture of the project by its name.
bool IsFullPath(const std::string& path) {
  // A slash or backslash is the whole test: "sub/photo.jpg" counts as a disk file, while
  // "photo.jpg" counts as a project picture even if such a file lies in the working directory.
  return path.find('/') != std::string::npos || path.find('\\') != std::string::npos;
}

} // namespace

// The project and dialogs are held by reference and must outlive the dialog; the settings are a
// copy of its own.
CPageImageDlg::CPageImageDlg(QWidget* parent, const CSDAData& project, CRegistrySettings settings,
                             IUserDialogs& dialogs)
    : QDialog(parent), m_data(project), m_settings(std::move(settings)), m_dialogs(dialogs) {
  setWindowTitle(QStringLiteral("Page Image"));
  setAccessibleName(QStringLiteral("Page Image"));
  m_pPath = new QLineEdit;
  m_pPath->setMinimumWidth(300);
  auto* browse = new QPushButton(QStringLiteral("&Browse"));
  m_pScaleX = new QLineEdit;
  m_pScaleY = new QLineEdit;
  m_pSliderX = ScaleSlider(QStringLiteral("Horizontal Scale Slider"));
  m_pSliderY = ScaleSlider(QStringLiteral("Vertical Scale Slider"));
  auto* effects = new QPushButton(QStringLiteral("&Effects"));
  auto* adjust = new QPushButton(QStringLiteral("Adjust Image"));
  m_pPreview = new CEffectPreview;

  auto* grid = new QGridLayout;
  int row = 0;
  grid->addWidget(FieldLabel(QStringLiteral("&Picture File:"), m_pPath), row, 0);
  grid->addWidget(m_pPath, row, 1, 1, 2);
  grid->addWidget(browse, row++, 3);
  m_placement.AddTo(grid, row);
  // The placement controls take two rows of the grid, so the scales start two rows further down.
  row += 2;
  grid->addWidget(FieldLabel(QStringLiteral("Hori&zontal Scale:"), m_pScaleX), row, 0);
  grid->addWidget(m_pScaleX, row, 1);
  grid->addWidget(m_pSliderX, row++, 2, 1, 2);
  grid->addWidget(FieldLabel(QStringLiteral("Ver&tical Scale:"), m_pScaleY), row, 0);
  grid->addWidget(m_pScaleY, row, 1);
  grid->addWidget(m_pSliderY, row++, 2, 1, 2);
  LayOutObjectDialog(this, grid, {effects, adjust}, m_pPreview);

  connect(browse, &QPushButton::clicked, this, &CPageImageDlg::OnBrowse);
  connect(effects, &QPushButton::clicked, this, &CPageImageDlg::OnEffects);
  connect(adjust, &QPushButton::clicked, this, &CPageImageDlg::OnAdjustImage);
  // Every move of a slider, by mouse or key, before its value is set.
  connect(m_pSliderX, &QSlider::actionTriggered, this,
          [this] { OnSlider(true, m_pSliderX->sliderPosition()); });
  connect(m_pSliderY, &QSlider::actionTriggered, this,
          [this] { OnSlider(false, m_pSliderY->sliderPosition()); });
  m_placement.OnChanged(this, [this] { UpdatePreview(); });
  // editingFinished comes on Enter or loss of focus, not on each key, so half-typed paths are not
  // looked up and decoded.
  for (QLineEdit* box : {m_pPath, m_pScaleX, m_pScaleY})
    connect(box, &QLineEdit::editingFinished, this, [this] { UpdatePreview(); });
  // Shows the default values, so that the controls and the preview agree before the caller sets
  // its own.
  SetValues(m_values);
}

// The child widgets are deleted by the QWidget destructor, when the members of this class are
// already gone. A signal sent then, such as editingFinished on losing focus, would run a handler
// on dead members, so the connections are cut first.
CPageImageDlg::~CPageImageDlg() {
  DisconnectChildren(this);
}

// Also records the path as the opening one, against which accept lets DecidePageImageOk compare
// the final path. Call it before exec; a later call moves that starting point.
void CPageImageDlg::SetValues(const CPageImageValues& values) {
  m_values = values;
  m_strOpeningPath = values.m_strPath;
  WriteControls();
}

// The preview is refreshed last because PreviewObject reads the boxes, not m_values, and setText
// does not emit the editingFinished that would refresh it.
void CPageImageDlg::WriteControls() {
  m_pPath->setText(ToQ(m_values.m_strPath));
  m_placement.Write(m_values);
  m_pScaleX->setText(ToQ(ScaleText(m_values.m_fScaleX)));
  m_pScaleY->setText(ToQ(ScaleText(m_values.m_fScaleY)));
  // The slider only approximates the scale: 1.25 gives trunc(12.5) = 12. The scale is not taken
  // back from the slider until the user moves it.
  m_pSliderX->setValue(SliderFromScale(m_values.m_fScaleX));
  m_pSliderY->setValue(SliderFromScale(m_values.m_fScaleY));
  UpdatePreview();
}

// Reads placement, horizontal scale, vertical scale and path in that order and stops at the first
// bad entry, so after false m_values can hold a mix of new and old values. The path is copied
// unchecked; accept has it judged.
bool CPageImageDlg::ReadControls() {
  if (!m_placement.Read(m_values, m_dialogs))
    return false;
  CDlgMessage message;
  const std::pair<QLineEdit*, float*> scales[] = {{m_pScaleX, &m_values.m_fScaleX},
                                                  {m_pScaleY, &m_values.m_fScaleY}};
  for (const auto& [box, value] : scales) {
    if (!ParseScale(FromQ(box->text()), *value, message)) {
      ShowDlgMessage(m_dialogs, message);
      SelectAndFocus(box);
      return false;
    }
  }
  m_values.m_strPath = FromQ(m_pPath->text());
  return true;
}

// Reads every box first, since WriteControls rewrites them all and would otherwise discard typed
// edits. Position 15 becomes scale 1.5, which then goes to both box and slider. The setValue call
// in WriteControls does not emit actionTriggered, so this does not call itself again.
void CPageImageDlg::OnSlider(bool horizontal, int position) {
  if (!ReadControls())
    return;
  (horizontal ? m_values.m_fScaleX : m_values.m_fScaleY) = ScaleFromSlider(position);
  WriteControls();
}

void CPageImageDlg::OnBrowse() {
  // The path goes in as the folder to start in and comes back as the chosen file.
  std::string path = m_data.GetImageFolder().empty() ? std::string() : AddBackslash(m_data.GetImageFolder());
  if (!m_dialogs.ChooseOpenFile("Open", PictureFileFilter(), path))
    return;
  CDlgMessage message;
  bool accepted = false;
  {
    // The inner block ends the wait cursor before a message can appear.
    CWaitCursor wait(m_dialogs);
    accepted = CheckPagePicture(path, m_settings, message);
  }
  if (!accepted) {
    ShowDlgMessage(m_dialogs, message);
    return;
  }
  m_pPath->setText(ToQ(path));
  UpdatePreview();
}

CEffectObject CPageImageDlg::PreviewObject() const {
  CEffectObject object;
  object.m_nCanvasWidth = m_data.m_nCanvasWidth;
  object.m_nCanvasHeight = m_data.m_nCanvasHeight;
  m_placement.Describe(object);
  // The preview must not raise messages, so a box that holds no number falls back to the last
  // scale read: "1.5" gives 1.5, an empty box gives m_values' scale. The range is not checked
  // here.
  bool ok = false;
  const float scaleX = m_pScaleX->text().toFloat(&ok);
  object.m_fScaleX = ok ? scaleX : m_values.m_fScaleX;
  const float scaleY = m_pScaleY->text().toFloat(&ok);
  object.m_fScaleY = ok ? scaleY : m_values.m_fScaleY;
  object.m_nEffects = m_values.m_nEffects;
  // The box: the adjusted size, else the object's own, else a picture of a third of the canvas.
  int width = m_values.m_nAdjustedWidth;
  int height = m_values.m_nAdjustedHeight;
  if ((width <= 0 || height <= 0) && m_values.m_pObject != nullptr) {
    std::int32_t boxWidth = 0;
    std::int32_t boxHeight = 0;
    m_values.m_pObject->MeasureBox(&m_data, boxWidth, boxHeight);
    // MeasureBox counts in twentieths of a pixel, the adjusted size in whole pixels. A box 4000
    // wide becomes 200 here and 4000 again below; one under 20 becomes 0 and takes the canvas
    // fallback.
    width = boxWidth / 20;
    height = boxHeight / 20;
  }
  if (width <= 0 || height <= 0) {
    // A canvas of 460 by 345 gives 153 by 115; the lower bound of 1 matters only for a canvas side
    // under 3 pixels.
    width = std::max(1, m_data.m_nCanvasWidth / 3);
    height = std::max(1, m_data.m_nCanvasHeight / 3);
  }
  object.m_nBoxWidth = width * 20;
  object.m_nBoxHeight = height * 20;
  return object;
}

void CPageImageDlg::UpdatePreview() {
  m_pPreview->SetObject(PreviewObject());
  UpdatePreviewPicture();
}

void CPageImageDlg::UpdatePreviewPicture() {
  const std::string path = FromQ(m_pPath->text());
  if (path == m_strPreviewPicture)
    return;
  // Remembered before loading, so that a file that cannot be read is not tried again at each
  // change of placement or scale.
  m_strPreviewPicture = path;
  // A small decode is enough for the preview's boxes.
  constexpr int kPreviewSize = 192;
  // Stays empty when nothing can be loaded, and is handed on even then, so that the former picture
  // does not remain in the preview.
  CxImage picture;
  if (IsFullPath(path)) {
    if (FileExists(path))
      picture.LoadFile(path, kPreviewSize, kPreviewSize);
  } else if (m_values.m_pObject != nullptr) {
    std::vector<std::uint8_t> jpeg;
    std::string error;
    // The picture is found by the object's resource id, not by the name in the box, and Find gives
    // null when the library has no such entry.
    if (const CImageData* entry = m_data.m_movie.GetImages().Find(m_values.m_pObject->m_nResourceId);
        entry != nullptr && entry->ReadJpeg(jpeg, error))
      picture.LoadMemory(jpeg, kPreviewSize, kPreviewSize);
  }
  m_pPreview->SetPicture(ToQImage(picture));
}

void CPageImageDlg::OnEffects() {
  if (CEffectsDlg::Edit(this, PreviewObject(), m_pPreview->Content(), m_values.m_nEffects))
    UpdatePreview();
}

// A disk file is decoded to learn its original size; a project picture takes it from its library
// entry. The result is kept only in m_values, and only after OK; the library entry is not changed
// here.
void CPageImageDlg::OnAdjustImage() {
  const std::string path = FromQ(m_pPath->text());
  CImageAdjustValues values;
  values.m_nCanvasWidth = m_data.m_nCanvasWidth;
  values.m_nCanvasHeight = m_data.m_nCanvasHeight;
  values.m_strCaption = path;
  const bool adjusted = m_values.m_nAdjustedWidth != -1 || m_values.m_nAdjustedHeight != -1;
  const CImageData* entry = nullptr;
  if (m_values.m_pObject != nullptr)
    entry = m_data.m_movie.GetImages().Find(m_values.m_pObject->m_nResourceId);

  auto picture = std::make_unique<CxImage>();
  if (IsFullPath(path)) {
    CWaitCursor wait(m_dialogs);
    if (!picture->LoadFile(path, 640, 640) || !picture->IsValid()) {
      ShowDlgMessage(m_dialogs, {kNotFound, FormatText(ResourceString(25), {ResourceString(kAdjustImage)}),
                                 std::string(ResourceString(kNotFound)), IUserDialogs::EIcon::kError});
      return;
    }
    // The decode is bounded to 640 by 640, so the original size comes from the source dimensions
    // and not from the decoded image.
    values.m_nOriginalWidth = picture->GetSourceWidth();
    values.m_nOriginalHeight = picture->GetSourceHeight();
    // A picture being added starts from its earlier adjustment. With no adjustment the new size
    // stays 0, which makes the dialog start on Original.
    if (adjusted && m_values.m_pObject == nullptr) {
      values.m_nChoice = CImageAdjustValues::kDefined;
      values.m_nNewWidth = m_values.m_nAdjustedWidth;
      values.m_nNewHeight = m_values.m_nAdjustedHeight;
    } else if (adjusted && entry != nullptr) {
      values.m_nChoice = CImageAdjustValues::kDefined;
      // A target of -1 means that side has none, and the picture's own side is used: a target of
      // 300 by -1 on a picture of 640 by 480 gives 300 by 480.
      values.m_nNewWidth = entry->m_nTargetWidth != -1 ? entry->m_nTargetWidth : entry->m_nWidth;
      values.m_nNewHeight = entry->m_nTargetHeight != -1 ? entry->m_nTargetHeight : entry->m_nHeight;
    }
  } else {
    // A plain name means something only for an object whose picture is in the library. When
    // adding, an empty box or a bare file name ends here.
    if (m_values.m_pObject == nullptr || entry == nullptr) {
      ShowDlgMessage(m_dialogs, {kNotFound, FormatText(ResourceString(25), {ResourceString(kAdjustImage)}),
                                 std::string(ResourceString(kNotFound)), IUserDialogs::EIcon::kError});
      return;
    }
    {
      CWaitCursor wait(m_dialogs);
      std::vector<std::uint8_t> jpeg;
      std::string error;
      // A failed read does not stop the adjustment: the sizes come from the entry, and the dialog
      // then gets a null picture.
      if (entry->ReadJpeg(jpeg, error))
        picture->LoadMemory(jpeg, 640, 640);
    }
    values.m_nOriginalWidth = entry->m_nWidth;
    values.m_nOriginalHeight = entry->m_nHeight;
    values.m_nChoice = CImageAdjustValues::kDefined;
    if (adjusted) {
      values.m_nNewWidth = m_values.m_nAdjustedWidth;
      values.m_nNewHeight = m_values.m_nAdjustedHeight;
    } else {
      values.m_nNewWidth = entry->m_nTargetWidth != -1 ? entry->m_nTargetWidth : entry->m_nWidth;
      values.m_nNewHeight = entry->m_nTargetHeight != -1 ? entry->m_nTargetHeight : entry->m_nHeight;
    }
  }

  CImageAdjustDlg dlg(this, m_dialogs);
  dlg.SetValues(values);
  // The dialog gets a plain pointer; picture keeps ownership and, being declared before dlg, is
  // destroyed after it.
  dlg.SetPicture(picture->IsValid() ? picture.get() : nullptr);
  if (dlg.exec() != QDialog::Accepted)
    return;
  m_values.m_nAdjustedWidth = dlg.Values().m_nNewWidth;
  m_values.m_nAdjustedHeight = dlg.Values().m_nNewHeight;
  UpdatePreview();
}

// The dialog closes only through the two QDialog::accept calls, for an unchanged picture and after
// a successful conversion. Each other return leaves it open for correction.
void CPageImageDlg::accept() {
  if (!ReadControls())
    return;
  const CPageImageDecision decision = DecidePageImageOk(m_values.m_strPath, m_strOpeningPath, m_settings);
  if (decision.m_eStep == CPageImageDecision::kRefused) {
    ShowDlgMessage(m_dialogs, decision.m_message);
    if (decision.m_bSelectPath)
      SelectAndFocus(m_pPath);
    else
      m_pPath->setFocus(Qt::OtherFocusReason);
    return;
  }
  if (decision.m_eStep == CPageImageDecision::kUnchanged) {
    QDialog::accept();
    return;
  }

  // Decoding, shrinking and encoding a large picture takes a while: off the window's thread,
  // with the dialog held still meanwhile.
  CConvertedPicture converted;
  {
    CWaitCursor wait(m_dialogs);
    setEnabled(false);
    const std::string path = m_values.m_strPath;
    QEventLoop loop;
    // The path is captured by value and the result by reference. This thread reads converted only
    // after wait(), so no lock is needed.
    QThread* worker = QThread::create([&converted, path] { converted = ConvertPicture(path); });
    // The signal crosses threads and is therefore queued: a conversion that ends before exec
    // starts still finds its quit waiting there.
    connect(worker, &QThread::finished, &loop, &QEventLoop::quit);
    worker->start();
    loop.exec(QEventLoop::ExcludeUserInputEvents);
    // finished is emitted shortly before the thread really ends, and deleting a running QThread
    // aborts the program.
    worker->wait();
    delete worker;
    // Must precede the error handling below, as a disabled path box cannot take the focus.
    setEnabled(true);
  }
  if (!converted.m_bOk) {
    ShowDlgMessage(m_dialogs, {kNotFound, FormatText(ResourceString(25), {ResourceString(61536)}),
                               std::string(ResourceString(kNotFound)), IUserDialogs::EIcon::kError});
    SelectAndFocus(m_pPath);
    return;
  }
  m_values.m_strConvertedFile = converted.m_strFile;
  ClampAdjustedSize(converted.m_size, m_values.m_nAdjustedWidth, m_values.m_nAdjustedHeight);
  QDialog::accept();
}
