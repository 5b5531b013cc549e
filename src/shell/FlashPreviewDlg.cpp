/*
 * Shows a movie in a window of its own and scrolls it when the window is too small. CPreviewLayout
 * holds all positions and sizes; the widgets only show them. Resizing and scrolling change the
 * layout first, and ShowLayout then places the player and both bars from it. The player sits
 * inside a client widget, which cuts off whatever lies outside the visible part.
 */
#include "shell/FlashPreviewDlg.h"

#include "platform/StringTable.h"
#include "shell/ShockwaveFlash.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QScreen>
#include <QScrollBar>
#include <QStyle>

namespace {
// Dragging the slider has no case of its own and is treated as a thumb movement by the default.
CPreviewLayout::EScroll ScrollOf(int action) {
  switch (action) {
  case QAbstractSlider::SliderSingleStepSub:
    return CPreviewLayout::EScroll::kLineUp;
  case QAbstractSlider::SliderSingleStepAdd:
    return CPreviewLayout::EScroll::kLineDown;
  case QAbstractSlider::SliderPageStepSub:
    return CPreviewLayout::EScroll::kPageUp;
  case QAbstractSlider::SliderPageStepAdd:
    return CPreviewLayout::EScroll::kPageDown;
  case QAbstractSlider::SliderToMinimum:
    return CPreviewLayout::EScroll::kTop;
  case QAbstractSlider::SliderToMaximum:
    return CPreviewLayout::EScroll::kBottom;
  default:
    return CPreviewLayout::EScroll::kThumb;
  }
}
} // namespace

// The owner is remembered but is not the Qt parent, so it does not delete this window. As the
// window deletes itself on closing, it must be created with new, which Create sees to.
CFlashPreviewDlg::CFlashPreviewDlg(int width, int height, QWidget* owner)
    : QWidget(nullptr, Qt::Window), m_pOwner(owner) {
  setAttribute(Qt::WA_DeleteOnClose);
  setFocusPolicy(Qt::StrongFocus);
  m_layout.SetMovieSize(width, height);
  m_pClient = new QWidget(this);
  m_pPlayer = new CShockwaveFlash(m_pClient);
  m_pPlayer->setObjectName(QString::fromUtf8(ResourceString(61652).data()));
  m_pPlayer->setAccessibleName(QStringLiteral("Movie"));
  m_pPlayer->SetOpenLinks(true);
  m_pHorizontal = new QScrollBar(Qt::Horizontal, this);
  m_pVertical = new QScrollBar(Qt::Vertical, this);
  m_pHorizontal->setAccessibleName(QStringLiteral("Horizontal scroll bar"));
  m_pVertical->setAccessibleName(QStringLiteral("Vertical scroll bar"));
  m_pHorizontal->hide();
  m_pVertical->hide();
  connect(m_pHorizontal, &QScrollBar::actionTriggered, this,
          [this](int action) { OnScrollAction(false, action); });
  connect(m_pVertical, &QScrollBar::actionTriggered, this,
          [this](int action) { OnScrollAction(true, action); });
  // The inside of the window is exactly the canvas, centred on the screen.
  resize(width, height);
  if (QScreen* screen = QGuiApplication::primaryScreen()) {
    const QRect area = screen->availableGeometry();
    // On a free area of 1920 x 1080 at the origin the centre is (959, 539), so a 640 x 480 movie
    // is placed at (639, 299).
    move(area.center() - QPoint(width / 2, height / 2));
  }
}

CFlashPreviewDlg* CFlashPreviewDlg::Create(const QByteArray& movie, int width, int height, QWidget* owner) {
  auto* window = new CFlashPreviewDlg(width, height, owner);
  window->m_pPlayer->Movie(movie);
  // The layout runs before the window is shown, so that it appears with its bars already in place.
  window->RunLayout();
  window->show();
  return window;
}

// The old movie is stopped before the new one is loaded. The layout is worked out last, from the
// new canvas and the window's unchanged size.
void CFlashPreviewDlg::Reload(const QByteArray& movie, int width, int height) {
  m_layout.SetMovieSize(width, height);
  StopMovie();
  m_pPlayer->Movie(movie);
  m_pPlayer->Play();
  RunLayout();
}

void CFlashPreviewDlg::StopMovie() {
  m_pPlayer->StopPlay();
  m_pPlayer->Stop();
}

void CFlashPreviewDlg::RunLayout() {
  const int barWidth = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
  m_layout.Layout(width(), height(), barWidth, barWidth);
  ShowLayout();
}

void CFlashPreviewDlg::ShowLayout() {
  const CPreviewLayout::CAxis& h = m_layout.Horizontal();
  const CPreviewLayout::CAxis& v = m_layout.Vertical();
  const int barWidth = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
  const int clientWidth = h.m_nClient;
  const int clientHeight = v.m_nClient;
  m_pClient->setGeometry(0, 0, clientWidth, clientHeight);
  m_pPlayer->setGeometry(h.m_nOffset, v.m_nOffset, m_layout.MovieWidth(), m_layout.MovieHeight());
  for (const auto& [bar, axis] : {std::pair{m_pHorizontal, &h}, std::pair{m_pVertical, &v}}) {
    // Signals are held back while the bar is set, so listeners do not take these changes for
    // scrolling by the person.
    const QSignalBlocker block(bar);
    bar->setVisible(axis->m_bNeeded);
    bar->setRange(0, axis->m_nMaximum);
    bar->setPageStep(8);
    bar->setSingleStep(1);
    bar->setValue(axis->m_nPosition);
  }
  // The bars lie just outside the client: with a client of 300 x 200 and bars 16 wide, the
  // horizontal one starts at (0, 200) and the vertical one at (300, 0).
  m_pHorizontal->setGeometry(0, clientHeight, clientWidth, barWidth);
  m_pVertical->setGeometry(clientWidth, 0, barWidth, clientHeight);
}

void CFlashPreviewDlg::OnScrollAction(bool vertical, int action) {
  m_layout.Scroll(vertical, ScrollOf(action));
  // The bar shows the layout's position, not where the slider was taken.
  QScrollBar* bar = vertical ? m_pVertical : m_pHorizontal;
  const int position = (vertical ? m_layout.Vertical() : m_layout.Horizontal()).m_nPosition;
  // Qt sends actionTriggered before it takes over the slider position as the bar's value, so a
  // position set here is the one that counts.
  bar->setSliderPosition(position);
  ShowLayout();
}

void CFlashPreviewDlg::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  // A minimised window has no useful size, so the last layout is kept until it is restored.
  if (!isMinimized())
    RunLayout();
}

// Scrolling keys are translated for the layout; Escape closes the window through closeEvent, and
// other keys go to the base class.
void CFlashPreviewDlg::keyPressEvent(QKeyEvent* event) {
  using EKey = CPreviewLayout::EKey;
  EKey key;
  switch (event->key()) {
  case Qt::Key_PageUp:
    key = EKey::kPageUp;
    break;
  case Qt::Key_PageDown:
    key = EKey::kPageDown;
    break;
  case Qt::Key_Up:
    key = EKey::kUp;
    break;
  case Qt::Key_Down:
    key = EKey::kDown;
    break;
  case Qt::Key_Home:
    key = EKey::kHome;
    break;
  case Qt::Key_End:
    key = EKey::kEnd;
    break;
  case Qt::Key_Escape:
    close();
    return;
  default:
    QWidget::keyPressEvent(event);
    return;
  }
  m_layout.Key(key);
  const CPreviewLayout::CAxis& h = m_layout.Horizontal();
  const CPreviewLayout::CAxis& v = m_layout.Vertical();
  m_pPlayer->move(h.m_nOffset, v.m_nOffset);
}

void CFlashPreviewDlg::closeEvent(QCloseEvent* event) {
  m_pPlayer->Stop();
  // Sent while the window still exists, as Qt deletes it only after this handler; receivers must
  // not keep the pointer afterwards.
  emit Closed();
  QWidget::closeEvent(event);
}
