#pragma once
// A small tool window with a caption that holds one child widget (a property sheet). It is made
// once, then shown and hidden; the caption's close box calls onClose, which by default hides it.
// The owner is the window given (the main window), so it stays above it.
#include <QWidget>

namespace fw {

class MiniFrame : public QWidget {
    Q_OBJECT
public:
    explicit MiniFrame(QWidget* owner);

    // Takes `child` as the one client widget and sizes the frame to it; where the title would
    // not fit the caption, the frame is wider and the child stands in its middle.
    void setClient(QWidget* child);
    QWidget* client() const { return client_; }
    // Centres the frame over `over` (its owner when null).
    void centreOver(QWidget* over = nullptr);

protected:
    // The caption's close box.
    virtual void onClose() { hide(); }
    // The window gained the focus (became active).
    virtual void onActivated() {}
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void fitClient();
    QWidget* client_ = nullptr;
};

}  // namespace fw
