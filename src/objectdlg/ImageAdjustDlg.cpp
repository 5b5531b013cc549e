/*
 * Shows the size dialog around a CImageAdjust, which holds the values while the controls only
 * display them. A user's action runs from its handler into m_adjust, and WriteControls then copies
 * the result back to the controls and repaints the preview. m_bWriting marks that copying, so that
 * text set by the program is not taken for typing. The preview reads m_adjust and m_pPicture
 * whenever it paints, so an update() is enough after a change.
 */
#include "objectdlg/ImageAdjustDlg.h"

#include "objectdlg/DialogParts.h"
#include "platform/CxImage.h"
#include "platform/UserDialogs.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QRadioButton>
#include <QVBoxLayout>

// The "Preview" group's drawing: the canvas in red, the picture at its new size in blue,
// cropped to the canvas when larger.
class CImageAdjustDlg::CPreviewArea : public QWidget {
public:
  // Keeps a reference to the dialog, not copies of its values, and therefore must not outlive it.
  explicit CPreviewArea(const CImageAdjustDlg& owner) : m_owner(owner) {
    setAccessibleName(QStringLiteral("Preview"));
    setMinimumSize(220, 165);
  }

protected:
  void paintEvent(QPaintEvent* /*event*/) override {
    QPainter painter(this);
    // An outline drawn with a one-pixel pen covers one pixel more than the rectangle's width and
    // height, so the area is made one smaller to keep the right and bottom edges visible.
    const CImageAdjust::CPreview preview = m_owner.m_adjust.Preview(width() - 1, height() - 1);
    const CRect& canvas = preview.m_rcCanvas;
    const CRect& shown = preview.m_rcPicture;
    const QRect canvasRect(canvas.m_nLeft, canvas.m_nTop, canvas.Width(), canvas.Height());
    const QRect pictureRect(shown.m_nLeft, shown.m_nTop, shown.Width(), shown.Height());
    if (const QImage* image = Image(); image != nullptr && !pictureRect.isEmpty()) {
      // The picture at its scaled size, centred on the canvas; only its middle shows when larger.
      const CImageAdjustValues& values = m_owner.m_adjust.Values();
      // The full scaled size, not the clipped one: if the picture is 400 wide on a canvas shown
      // 300 wide, 50 pixels fall away on each side instead of the image being squeezed.
      const double width = values.m_nNewWidth * preview.m_dScale;
      const double height = values.m_nNewHeight * preview.m_dScale;
      // center() names a whole pixel and the added 0.5 its middle: a rectangle 5 wide from 0 has
      // centre 2 and middle 2.5.
      const QRectF full(canvasRect.center().x() + 0.5 - width / 2, canvasRect.center().y() + 0.5 - height / 2,
                        width, height);
      // Save and restore confine the clip to the image; the frames below extend past it.
      painter.save();
      painter.setClipRect(pictureRect);
      painter.setRenderHint(QPainter::SmoothPixmapTransform);
      painter.drawImage(full, *image);
      painter.restore();
    }
    // The frames come after the image so that it cannot cover them; without a brush they leave it
    // visible.
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(Qt::red, 1));
    painter.drawRect(canvasRect);
    painter.setPen(QPen(Qt::blue, 1));
    painter.drawRect(pictureRect);
  }

private:
  // Converts the picture once and reuses the result for later paints. The pointer decides whether
  // to convert again, not the content.
  const QImage* Image() {
    const CxImage* picture = m_owner.m_pPicture;
    if (picture == nullptr || !picture->IsValid())
      return nullptr;
    if (m_pImageOf != picture) {
      m_image = ToQImage(*picture);
      m_pImageOf = picture;
    }
    return &m_image;
  }

  const CImageAdjustDlg& m_owner;
  // Which picture m_image was made from; only compared, never followed.
  const CxImage* m_pImageOf = nullptr;
  QImage m_image;
};

// Starts with default values, so the dialog is complete before SetValues supplies the real ones.
CImageAdjustDlg::CImageAdjustDlg(QWidget* parent, IUserDialogs& dialogs)
    : QDialog(parent), m_dialogs(dialogs), m_adjust(CImageAdjustValues{}) {
  setWindowTitle(QStringLiteral("Image Adjustment"));
  setAccessibleName(QStringLiteral("Image Adjustment"));

  auto* imageGroup = new QGroupBox(QStringLiteral("Image"));
  m_pCaption = new QLabel;
  m_pCaption->setAccessibleName(QStringLiteral("Image"));
  m_pCaption->setWordWrap(true);
  m_pSecondLabel = new QLabel;
  auto* imageLayout = new QVBoxLayout(imageGroup);
  imageLayout->addWidget(m_pCaption);
  imageLayout->addWidget(m_pSecondLabel);

  m_pFixAspect = new QCheckBox(QStringLiteral("Fix &Aspect Ratio"));
  auto* sizeGroup = new QGroupBox(QStringLiteral("Size"));
  auto* sizeLayout = new QVBoxLayout(sizeGroup);
  m_pChoice = new QButtonGroup(this);
  const std::pair<int, const char*> choices[] = {{CImageAdjustValues::kFit, "&Fit to Canvas"},
                                                 {CImageAdjustValues::kHalf, "1/&2 of Canvas"},
                                                 {CImageAdjustValues::kQuarter, "1/&4 of Canvas"},
                                                 {CImageAdjustValues::kDefined, "&Defined"},
                                                 {CImageAdjustValues::kOriginal, "&Original Size"}};
  for (const auto& [id, text] : choices) {
    auto* radio = new QRadioButton(QString::fromUtf8(text));
    // The choice value doubles as the button id: idClicked hands it straight to Choose, and
    // WriteControls finds the button by it.
    m_pChoice->addButton(radio, id);
    sizeLayout->addWidget(radio);
  }
  sizeLayout->addWidget(m_pFixAspect);

  m_pNewWidth = new QLineEdit;
  m_pNewHeight = new QLineEdit;
  m_pOriginalWidth = new QLineEdit;
  m_pOriginalHeight = new QLineEdit;
  // The original size is for display only.
  m_pOriginalWidth->setEnabled(false);
  m_pOriginalHeight->setEnabled(false);
  m_pNewWidth->setAccessibleName(QStringLiteral("New Width"));
  m_pNewHeight->setAccessibleName(QStringLiteral("New Height"));
  m_pOriginalWidth->setAccessibleName(QStringLiteral("Original Width"));
  m_pOriginalHeight->setAccessibleName(QStringLiteral("Original Height"));
  auto* sizes = new QGridLayout;
  sizes->addWidget(new QLabel(QStringLiteral("Width")), 0, 1);
  sizes->addWidget(new QLabel(QStringLiteral("Height")), 0, 2);
  auto* originalLabel = new QLabel(QStringLiteral("Original:"));
  originalLabel->setBuddy(m_pOriginalWidth);
  sizes->addWidget(originalLabel, 1, 0);
  sizes->addWidget(m_pOriginalWidth, 1, 1);
  sizes->addWidget(m_pOriginalHeight, 1, 2);
  auto* newLabel = new QLabel(QStringLiteral("&New:"));
  newLabel->setBuddy(m_pNewWidth);
  sizes->addWidget(newLabel, 2, 0);
  sizes->addWidget(m_pNewWidth, 2, 1);
  sizes->addWidget(m_pNewHeight, 2, 2);

  auto* previewGroup = new QGroupBox(QStringLiteral("Preview"));
  m_pPreview = new CPreviewArea(*this);
  auto* previewLayout = new QVBoxLayout(previewGroup);
  previewLayout->addWidget(m_pPreview);

  auto* left = new QVBoxLayout;
  left->addWidget(imageGroup);
  left->addWidget(sizeGroup);
  left->addLayout(sizes);
  auto* top = new QHBoxLayout;
  top->addLayout(left);
  top->addWidget(previewGroup, 1);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(top);
  layout->addWidget(OkCancelButtons(this));

  // idClicked and clicked report the user's clicks, not setChecked. textChanged also fires on
  // setText, which is why the two edit handlers test m_bWriting.
  connect(m_pChoice, &QButtonGroup::idClicked, this, &CImageAdjustDlg::OnChoice);
  connect(m_pFixAspect, &QCheckBox::clicked, this, &CImageAdjustDlg::OnFixAspect);
  connect(m_pNewWidth, &QLineEdit::textChanged, this, &CImageAdjustDlg::OnWidthEdited);
  connect(m_pNewHeight, &QLineEdit::textChanged, this, &CImageAdjustDlg::OnHeightEdited);
  WriteControls();
}

CImageAdjustDlg::~CImageAdjustDlg() {
  // Runs while the members still exist; the child widgets are deleted later, by the QWidget
  // destructor.
  DisconnectChildren(this);
}

void CImageAdjustDlg::SetValues(const CImageAdjustValues& values) {
  m_adjust = CImageAdjust(values);
  // Open may change the caption, choice and size, so it has to come before the controls are
  // written.
  m_adjust.Open();
  WriteControls();
}

// Only the pointer is kept: the caller's picture must live as long as the dialog may paint it.
void CImageAdjustDlg::SetPicture(const CxImage* picture) {
  m_pPicture = picture;
  m_pPreview->update();
}

bool CImageAdjustDlg::LoadPicture(const std::string& path) {
  // Decoded into a local first, so a file that fails leaves the present picture in place.
  auto picture = std::make_unique<CxImage>();
  if (!picture->LoadFile(path, 640, 640) || !picture->IsValid())
    return false;
  // This frees the previous own picture, to which m_pPicture may still point until the next line
  // resets it.
  m_pOwnPicture = std::move(picture);
  SetPicture(m_pOwnPicture.get());
  return true;
}

void CImageAdjustDlg::WriteControls() {
  const CImageAdjustValues& values = m_adjust.Values();
  m_bWriting = true;
  m_pCaption->setText(ToQ(values.m_strCaption));
  m_pSecondLabel->setText(ToQ(values.m_strSecondLabel));
  m_pFixAspect->setChecked(values.m_bFixAspect != 0);
  // A choice without a button leaves the selection as it was.
  if (QAbstractButton* radio = m_pChoice->button(values.m_nChoice))
    radio->setChecked(true);
  // A box whose text already shows the value is left alone.
  const auto write = [](QLineEdit* box, int value) {
    const QString text = QString::number(value);
    // setText moves the cursor to the end, which would disturb someone typing in the middle of a
    // number. Text such as "007" is still rewritten as "7".
    if (box->text() != text)
      box->setText(text);
  };
  write(m_pNewWidth, values.m_nNewWidth);
  write(m_pNewHeight, values.m_nNewHeight);
  write(m_pOriginalWidth, values.m_nOriginalWidth);
  write(m_pOriginalHeight, values.m_nOriginalHeight);
  m_pNewWidth->setEnabled(m_adjust.NewSizeEditable());
  m_pNewHeight->setEnabled(m_adjust.NewSizeEditable());
  m_bWriting = false;
  m_pPreview->update();
}

void CImageAdjustDlg::OnChoice(int choice) {
  m_adjust.Choose(choice);
  WriteControls();
}

void CImageAdjustDlg::OnFixAspect(bool fix) {
  m_adjust.SetFixAspect(fix);
  WriteControls();
}

// Text that is not yet a number, such as an empty box, is ignored and the last value stays. The
// m_bWriting test also protects the typed number: with a 1000x500 picture and fixed aspect, 301
// sets the height to 150, and handling that as typing would turn the width back into 300.
void CImageAdjustDlg::OnWidthEdited() {
  bool ok = false;
  const int width = m_pNewWidth->text().toInt(&ok);
  if (m_bWriting || !ok)
    return;
  m_adjust.TypeNewWidth(width);
  WriteControls();
}

void CImageAdjustDlg::OnHeightEdited() {
  bool ok = false;
  const int height = m_pNewHeight->text().toInt(&ok);
  if (m_bWriting || !ok)
    return;
  // The mirror case: with the same picture a height of 151 sets the width to 302.
  m_adjust.TypeNewHeight(height);
  WriteControls();
}

void CImageAdjustDlg::accept() {
  // Boxes that hold no whole number are refused as such first.
  for (QLineEdit* box : {m_pNewHeight, m_pNewWidth}) {
    int value = 0;
    CDlgMessage message;
    // Needed because the edit handlers skip unreadable text, so m_adjust may hold an older number
    // than the box shows.
    if (!ParseOffset(FromQ(box->text()), value, message)) {
      ShowDlgMessage(m_dialogs, message);
      SelectAndFocus(box);
      return;
    }
  }
  CImageAdjustValues& values = m_adjust.Values();
  // Both sides are taken as displayed; the aspect ratio is not applied again.
  values.m_nNewWidth = m_pNewWidth->text().toInt();
  values.m_nNewHeight = m_pNewHeight->text().toInt();
  CDlgMessage message;
  bool heightAtFault = false;
  if (!m_adjust.CheckOk(message, heightAtFault)) {
    ShowDlgMessage(m_dialogs, message);
    SelectAndFocus(heightAtFault ? m_pNewHeight : m_pNewWidth);
    return;
  }
  // Reached only when every check has passed; the returns above keep the dialog open.
  QDialog::accept();
}
