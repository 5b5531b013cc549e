#pragma once

#include "model/ModelTypes.h"
#include "objectdlg/ObjectChecks.h"
#include "qtcommon/FieldLabel.h"

#include <QString>
#include <initializer_list>
#include <string>
#include <vector>

class IUserDialogs;
class CxImage;
class QColor;
class QImage;
class QFont;
class QComboBox;
class QDialog;
class QDialogButtonBox;
class QGridLayout;
class QLabel;
class QLineEdit;
class QWidget;

// Small pieces the object dialogs share.
inline QString ToQ(const std::string& text) {
  return QString::fromStdString(text);
}
inline std::string FromQ(const QString& text) {
  return text.toStdString();
}

// A drop list of texts, named.
QComboBox* TextCombo(const std::vector<std::string>& texts, const QString& name);
// OK and Cancel, wired to the dialog's accept and reject.
QDialogButtonBox* OkCancelButtons(QDialog* dialog);
// The object dialogs' layout: the fields' grid over a row of buttons on the left, the effect
// preview on the right, OK and Cancel below.
void LayOutObjectDialog(QDialog* dialog, QGridLayout* grid, std::initializer_list<QWidget*> buttons,
                        QWidget* preview);
void ShowDlgMessage(IUserDialogs& dialogs, const CDlgMessage& message);
// Selects a box's whole text and gives it the focus.
void SelectAndFocus(QLineEdit* box);

// The font a movie's text of that face, pixel height and style is drawn with: the face the
// font layer matches for the name (a stand-in when it is not installed). family names it.
QFont MovieFont(const std::string& face, int pixelHeight, bool bold, bool italic,
                std::string* family = nullptr);

// A project colour (0x00BBGGRR) for drawing.
QColor ColourOf(COLORREF colour);
// A label's text drawn in a colour.
void SetTextColour(QWidget* widget, COLORREF colour);
// Cuts the connections of a window's children to it: called first thing in a dialog's
// destructor, so no signal of a child being torn down reaches the half-destroyed dialog.
void DisconnectChildren(QWidget* window);

// A decoded picture as an image to draw (null when the picture is not valid).
QImage ToQImage(const CxImage& picture);
