#pragma once

#include <QApplication>
#include <QDropEvent>
#include <QMimeData>
#include <QUrl>
#include <QWidget>
#include <string>

// The folder dropped on window, as a file manager drops it: the drag enters at the window's
// centre and, when the window accepts it, is dropped there. True when the window accepted it.
inline bool DropFolder(QWidget& window, const std::string& folder) {
  QMimeData mime;
  mime.setUrls({QUrl::fromLocalFile(QString::fromStdString(folder))});
  const QPoint at = window.rect().center();
  QDragEnterEvent enter(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(&window, &enter);
  if (!enter.isAccepted())
    return false;
  QDropEvent drop(QPointF(at), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(&window, &drop);
  return true;
}
