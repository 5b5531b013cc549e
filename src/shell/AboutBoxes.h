#pragma once

#include <QDialog>

class QLabel;
class QPlainTextEdit;
class QProcess;

// The encoder's version, asked of the installed encoder ("lame --version") without holding up
// the window: the label shows text with "%s" replaced once the encoder has answered.
class CEncoderVersionLabel : public QObject {
  Q_OBJECT
public:
  CEncoderVersionLabel(QLabel* label, QString text, QObject* parent);

private:
  QLabel* m_pLabel;
  QString m_strText;
  QProcess* m_pProcess = nullptr;
};

// "About Slidewright": the program, its version, the encoder it uses and the maker's notice.
class CAboutDlg : public QDialog {
  Q_OBJECT
public:
  explicit CAboutDlg(QWidget* parent = nullptr);
};

// "About Lame Encoder": the encoder's version and its licence, read from the file installed in
// the data folder when the box opens.
class CAboutLameDlg : public QDialog {
  Q_OBJECT
public:
  explicit CAboutLameDlg(QWidget* parent = nullptr);
  QPlainTextEdit* LicenceField() const { return m_pLicence; }
  QLabel* VersionLabel() const { return m_pVersion; }

private:
  QLabel* m_pVersion = nullptr;
  QPlainTextEdit* m_pLicence = nullptr;
};
