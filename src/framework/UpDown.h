#pragma once
// An up-down control without a buddy: two auto-repeating arrows, up (or right) above the down
// one, that report each step as +1 (up) or -1 (down). It keeps a range and a position for
// callers that want them; only the direction of a step matters to the program.
#include <QWidget>

class QToolButton;

namespace fw {

class UpDown : public QWidget {
    Q_OBJECT
public:
    explicit UpDown(QWidget* parent = nullptr);

    void setRange(int low, int high);
    void setPosition(int pos);   // sends no step
    int position() const { return pos_; }
    QToolButton* upArrow() const { return up_; }
    QToolButton* downArrow() const { return down_; }

signals:
    // One step: +1 for the up arrow, -1 for the down arrow.
    void stepped(int delta);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void step(int delta);
    QToolButton* up_;
    QToolButton* down_;
    int low_ = 0, high_ = 100, pos_ = 0;
};

}  // namespace fw
