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

    // Takes `child` as the one client widget at (0, 0) and sizes the frame to it.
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
    QWidget* client_ = nullptr;
};

}  // namespace fw
