/*
 * Builds the program's two about boxes, which both show the version of the installed MP3 encoder.
 * That version comes from running the encoder itself, so a helper object first puts a placeholder
 * in the label and replaces it when the process reports back. The dialogs therefore open without
 * waiting for it. Widgets and helpers are children of their dialog and are destroyed with it.
 */
#include "shell/AboutBoxes.h"

#include "generate/Mp3Encoder.h"
#include "platform/IniFile.h"
#include "platform/ProgramPath.h"
#include "shell/DesktopLinks.h"

#include <QDialogButtonBox>
#include <QIcon>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QVBoxLayout>

#ifndef SLIDEWRIGHT_VERSION
// This is the fallback when the build defines no version. The value must be a string literal,
// because QStringLiteral accepts nothing else.
#define SLIDEWRIGHT_VERSION "0"
#endif

namespace {
QLabel* Picture(QWidget* parent) {
  auto* picture = new QLabel(parent);
  picture->setPixmap(QIcon(QStringLiteral(":/slidewright/icons/slidewright.svg")).pixmap(64, 64));
  // The label holds just an image, so screen readers need this name to announce it.
  picture->setAccessibleName(QStringLiteral("Slidewright"));
  return picture;
}
} // namespace

// The text must contain "%1", where the version goes. The label is kept as a plain pointer and has
// to live as long as this object, which holds in both dialogs because they are the parent of both.
CEncoderVersionLabel::CEncoderVersionLabel(QLabel* label, QString text, QObject* parent)
    : QObject(parent), m_pLabel(label), m_strText(std::move(text)) {
  const std::string encoder = FindMp3Encoder();
  const QString unknown = QStringLiteral("(not installed)");
  // arg returns a new string and leaves m_strText with its "%1", so the text can be filled in
  // again when the answer arrives.
  m_pLabel->setText(m_strText.arg(encoder.empty() ? unknown : QStringLiteral("...")));
  if (encoder.empty())
    return;
  m_pProcess = new QProcess(this);
  // This also runs when the encoder ends with an error; output without a recognisable version then
  // shows as not installed.
  connect(m_pProcess, &QProcess::finished, this, [this, unknown] {
    const std::string version = EncoderVersionOf(m_pProcess->readAllStandardOutput().toStdString());
    m_pLabel->setText(m_strText.arg(version.empty() ? unknown : QString::fromStdString(version)));
  });
  // QProcess does not emit finished for a program that could not be started, so without this
  // handler the label would keep its "...". Other errors are left to the handler above.
  connect(m_pProcess, &QProcess::errorOccurred, this, [this, unknown](QProcess::ProcessError error) {
    if (error == QProcess::FailedToStart)
      m_pLabel->setText(m_strText.arg(unknown));
  });
  // Started after both connections are made, so that neither signal can be missed.
  m_pProcess->start(QString::fromStdString(encoder), {QStringLiteral("--version")});
}

CAboutDlg::CAboutDlg(QWidget* parent) : QDialog(parent) {
  setWindowTitle(QStringLiteral("About Slidewright"));
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(Picture(this));
  auto* name =
      new QLabel(QStringLiteral("Slidewright Version %1").arg(QStringLiteral(SLIDEWRIGHT_VERSION)), this);
  layout->addWidget(name);
  auto* encoder = new QLabel(this);
  // The object name lets the label be found with findChild; the other dialog uses the same name
  // for its own.
  encoder->setObjectName(QStringLiteral("encoderVersion"));
  new CEncoderVersionLabel(
      encoder, QStringLiteral("Movies' sounds are encoded by the LAME MP3 encoder version %1."), this);
  layout->addWidget(encoder);
  auto* notice =
      new QLabel(QStringLiteral("Photographs, texts and sounds made into movies and videos.\n"
                                "Copyright the Slidewright developers. Free software under the GNU "
                                "General Public License, version 3 or any later version: see the "
                                "licence installed with the program."),
                 this);
  notice->setWordWrap(true);
  layout->addWidget(notice);
  auto* partsLabel = new QLabel(QStringLiteral("Built with these components and their licences:"), this);
  layout->addWidget(partsLabel);
  auto* parts = new QPlainTextEdit(this);
  parts->setObjectName(QStringLiteral("components"));
  parts->setReadOnly(true);
  parts->setMinimumSize(420, 160);
  partsLabel->setBuddy(parts);
  // A text box has no caption of its own, so it takes over the label's text for screen readers.
  parts->setAccessibleName(partsLabel->text());
  parts->setPlainText(QStringLiteral("Qt 6 (LGPL-3.0)\n"
                                     "FFmpeg's libraries, built with x264 (GPL-2.0-or-later)\n"
                                     "libvpx (BSD-3-Clause) and Opus (BSD-3-Clause)\n"
                                     "LAME (LGPL-2.0-or-later)\n"
                                     "FreeType (FTL or GPL-2.0), HarfBuzz (MIT), Fontconfig (MIT)\n"
                                     "libjpeg-turbo (IJG, BSD-3-Clause), libheif (LGPL-3.0), "
                                     "libwebp (BSD-3-Clause), LibTIFF (libtiff), Little CMS (MIT)\n"
                                     "libcurl (curl), pugixml (MIT), SQLite (public domain), "
                                     "libsodium (ISC), zlib (Zlib), Boost (BSL-1.0)\n"
                                     "Ruffle, the movie player of the preview and of published pages "
                                     "(MIT or Apache-2.0)"));
  layout->addWidget(parts);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
  // The button box does no more than emit accepted; this connection is what closes the dialog.
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  layout->addWidget(buttons);
}

CAboutLameDlg::CAboutLameDlg(QWidget* parent) : QDialog(parent) {
  setWindowTitle(QStringLiteral("About Lame Encoder"));
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(Picture(this));
  m_pVersion = new QLabel(this);
  m_pVersion->setObjectName(QStringLiteral("encoderVersion"));
  new CEncoderVersionLabel(m_pVersion, QStringLiteral("This product uses the LAME MP3 encoder version %1"),
                           this);
  layout->addWidget(m_pVersion);
  auto* licenceLabel =
      new QLabel(QStringLiteral("LAME is distributed under the GNU Library General Public License:"), this);
  layout->addWidget(licenceLabel);
  m_pLicence = new QPlainTextEdit(this);
  m_pLicence->setReadOnly(true);
  m_pLicence->setMinimumSize(480, 240);
  licenceLabel->setBuddy(m_pLicence);
  m_pLicence->setAccessibleName(licenceLabel->text());
  std::string licence;
  // A result other than 1 leaves the box empty and the dialog still opens. The length is passed
  // along, so the text is not cut at a null byte.
  if (ReadTextFile(ProgramDataFile("GnuLicense.txt"), licence) == 1)
    m_pLicence->setPlainText(QString::fromUtf8(licence.data(), static_cast<qsizetype>(licence.size())));
  layout->addWidget(m_pLicence);
  auto* buttons = new QDialogButtonBox(this);
  // A button added with the reject role makes the box emit rejected, so Close ends the dialog with
  // the same result as the Escape key.
  buttons->addButton(QStringLiteral("Close"), QDialogButtonBox::RejectRole);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  layout->addWidget(buttons);
}
