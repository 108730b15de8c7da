/*
 * Keeps anchored child widgets placed as their container resizes. AnchorChildren records each
 * direct child whose "anchors" property names sides, together with its current geometry. A keeper
 * owned by the container then re-places those children on every resize, from their recorded
 * geometry and the container's growth. Reanchor finds the keepers by object name and stores a
 * child's current position as its designed one.
 */
#include "forms/gui/Anchors.h"

#include <QEvent>
#include <QPointer>
#include <QWidget>
#include <vector>

namespace {
const QString kKeeperName = QStringLiteral("anchorKeeper");

struct TAnchored {
  QPointer<QWidget> widget;
  QRect designed;
  bool left = false;
  bool top = false;
  bool right = false;
  bool bottom = false;
};

// Re-places the anchored children of the container it watches on every resize.
class TAnchorKeeper : public QObject {
 public:
  TAnchorKeeper(QWidget* container, std::vector<TAnchored> children)
      : QObject(container),
        container_(container),
        designed_(container->size()),
        children_(std::move(children)) {
    setObjectName(kKeeperName);
    container->installEventFilter(this);
    Place();
  }

  void Reanchor(QWidget* child) {
    const QSize grow = container_->size() - designed_;
    for (TAnchored& a : children_) {
      if (a.widget != child) continue;
      int x, y, w, h;
      const QRect now = child->geometry();
      // Passing the negative growth runs Axis backwards: a right-only child now at x 400 with 100
      // of growth records 300.
      Axis(a.left, a.right, now.x(), now.width(), -grow.width(), x, w);
      Axis(a.top, a.bottom, now.y(), now.height(), -grow.height(), y, h);
      a.designed = QRect(x, y, w, h);
    }
  }

  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == container_ && event->type() == QEvent::Resize) Place();
    // Returning false lets the container still handle its own resize.
    return false;
  }

 private:
  // Anchored to both sides, a child stretches by the growth. Anchored only to the far side, it
  // moves by it; otherwise it stays. With 100 more width, a right-only child at x 300 moves to
  // 400.
  static void Axis(bool nearSide, bool farSide, int designedPos, int designedLen, int grow, int& pos,
                   int& len) {
    pos = designedPos;
    len = designedLen;
    if (farSide && nearSide)
      len += grow;
    else if (farSide)
      pos += grow;
  }

  void Place() {
    const QSize grow = container_->size() - designed_;
    for (const TAnchored& a : children_) {
      // Children already destroyed are skipped through their QPointer.
      if (!a.widget) continue;
      int x, y, w, h;
      Axis(a.left, a.right, a.designed.x(), a.designed.width(), grow.width(), x, w);
      Axis(a.top, a.bottom, a.designed.y(), a.designed.height(), grow.height(), y, h);
      a.widget->setGeometry(x, y, w, h);
    }
  }

  QWidget* container_;
  QSize designed_;
  std::vector<TAnchored> children_;
};
}  // namespace

void AnchorChildren(QWidget* container) {
  std::vector<TAnchored> children;
  for (QWidget* child : container->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
    const QString sides = child->property("anchors").toString();
    if (sides.isEmpty()) continue;
    children.push_back({child, child->geometry(), sides.contains(QLatin1String("left")),
                        sides.contains(QLatin1String("top")), sides.contains(QLatin1String("right")),
                        sides.contains(QLatin1String("bottom"))});
  }
  if (!children.empty()) new TAnchorKeeper(container, std::move(children));
}

void Reanchor(QWidget* child) {
  if (!child->parentWidget()) return;
  for (QObject* keeper :
       child->parentWidget()->findChildren<QObject*>(kKeeperName, Qt::FindDirectChildrenOnly))
    static_cast<TAnchorKeeper*>(keeper)->Reanchor(child);
}
