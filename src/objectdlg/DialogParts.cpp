/*
 * Builds the widgets, layout, fonts and colours that the object dialogs have in common, and
 * converts between project types and Qt ones. The functions keep no state of their own. Widgets
 * are created without a parent, and become owned by the dialog once they sit in a layout installed
 * on it.
 */
#include "objectdlg/DialogParts.h"

#include "platform/CxImage.h"
#include "platform/FontMatch.h"
#include "platform/UserDialogs.h"

#include <QColor>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFont>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

QComboBox* TextCombo(const std::vector<std::string>& texts, const QString& name) {
  auto* combo = new QComboBox;
  for (const std::string& text : texts)
    combo->addItem(ToQ(text));
  combo->setAccessibleName(name);
  return combo;
}

QDialogButtonBox* OkCancelButtons(QDialog* dialog) {
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
  buttons->button(QDialogButtonBox::Ok)->setAccessibleName(QStringLiteral("OK"));
  buttons->button(QDialogButtonBox::Cancel)->setAccessibleName(QStringLiteral("Cancel"));
  // QDialog::accept is virtual, so a dialog that overrides it, as CCopyPageDlg does, gets its own
  // check run on OK.
  QObject::connect(buttons, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
  QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
  return buttons;
}

void LayOutObjectDialog(QDialog* dialog, QGridLayout* grid, std::initializer_list<QWidget*> buttons,
                        QWidget* preview) {
  auto* row = new QHBoxLayout;
  for (QWidget* button : buttons)
    row->addWidget(button);
  row->addStretch(1);
  auto* left = new QVBoxLayout;
  left->addLayout(grid);
  left->addLayout(row);
  auto* top = new QHBoxLayout;
  // Only the left side has a stretch factor, so it takes the extra width when the dialog grows.
  top->addLayout(left, 1);
  top->addWidget(preview);
  auto* layout = new QVBoxLayout(dialog);
  layout->addLayout(top);
  layout->addWidget(OkCancelButtons(dialog));
}

void ShowDlgMessage(IUserDialogs& dialogs, const CDlgMessage& message) {
  dialogs.ShowMessage(message.m_strCaption, message.m_strText, message.m_eIcon);
}

void SelectAndFocus(QLineEdit* box) {
  box->selectAll();
  box->setFocus(Qt::OtherFocusReason);
}

QFont MovieFont(const std::string& face, int pixelHeight, bool bold, bool italic, std::string* family) {
  CFontMatch match;
  std::string chosen = face;
  // Without a match, or with one that names no family, the requested face is kept and Qt resolves
  // it.
  if (MatchFont(face, bold, italic, match) && !match.m_strFamily.empty())
    chosen = match.m_strFamily;
  if (family != nullptr)
    *family = chosen;
  QFont font(ToQ(chosen));
  // Qt accepts only pixel sizes above zero, so a height of 0 or less becomes 1.
  font.setPixelSize(std::max(1, pixelHeight));
  font.setBold(bold);
  font.setItalic(italic);
  return font;
}

QColor ColourOf(COLORREF colour) {
  // Red is the lowest byte: 0x00C85A1E gives red 30, green 90, blue 200. The shift binds tighter
  // than the mask.
  return QColor(static_cast<int>(colour & 0xFF), static_cast<int>(colour >> 8 & 0xFF),
                static_cast<int>(colour >> 16 & 0xFF));
}

void SetTextColour(QWidget* widget, COLORREF colour) {
  QPalette palette = widget->palette();
  palette.setColor(QPalette::WindowText, ColourOf(colour));
  widget->setPalette(palette);
}

void DisconnectChildren(QWidget* window) {
  // findChildren searches the whole tree below the window, so nested widgets and timers are
  // covered too. Connections from a child to receivers other than the window stay.
  for (QObject* child : window->findChildren<QObject*>())
    QObject::disconnect(child, nullptr, window, nullptr);
}

QImage ToQImage(const CxImage& picture) {
  if (!picture.IsValid())
    return {};
  const auto& pixels = picture.GetPixels();
  // The rows are packed with no padding, so the stride is given: 5 pixels take 15 bytes, where Qt
  // would otherwise assume 16. This QImage only borrows the pixels; copy() gives the result its
  // own, so it may outlive the picture.
  return QImage(pixels.data(), picture.GetWidth(), picture.GetHeight(), picture.GetWidth() * 3,
                QImage::Format_RGB888)
      .copy();
}
