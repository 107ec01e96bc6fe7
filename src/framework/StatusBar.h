#pragma once
// The status bar: the message pane and fixed-width panes by id. A pane holds a text and an
// enabled flag, shows no text while disabled and repaints at once when either changes.
#include <QStatusBar>
#include <QWidget>
#include <map>
#include <string>
#include <vector>

namespace fw {

class StatusPane : public QWidget {
    Q_OBJECT
public:
    StatusPane(int id, int width, QWidget* parent = nullptr);
    int id() const { return id_; }
    void setText(const std::string& text);
    void setEnabledPane(bool enabled);
    const std::string& text() const { return text_; }
    bool paneEnabled() const { return enabled_; }
    // What the pane shows: its text while enabled, nothing while disabled.
    std::string shownText() const { return enabled_ ? text_ : std::string(); }
    QSize sizeHint() const override;
    // Widens the pane (never below its given width) so that each of `texts` shows whole in the
    // pane's font.
    void fitTexts(const std::vector<std::string>& texts);
    // The room for the text inside the frame.
    QRect textRect() const { return rect().adjusted(kTextMargin, 0, -kTextMargin, 0); }
    static constexpr int kTextMargin = 3;

protected:
    void paintEvent(QPaintEvent*) override;

private:
    int id_;
    int width_;
    std::string text_;
    bool enabled_ = true;
};

class StatusBar : public QStatusBar {
    Q_OBJECT
public:
    explicit StatusBar(QWidget* parent = nullptr);

    // Appends a permanent pane of `width` pixels showing `text`.
    StatusPane* addPane(int id, int width, const std::string& text = {});
    StatusPane* pane(int id) const;
    // StatusPane::fitTexts for the pane `id`.
    void fitPane(int id, const std::vector<std::string>& texts);
    std::vector<int> paneIds() const { return order_; }
    void setPaneText(int id, const std::string& text);
    void setPaneEnabled(int id, bool enabled);
    std::string paneText(int id) const;
    bool paneEnabled(int id) const;
    std::string paneShownText(int id) const;

    // The message pane.
    void setMessageText(const std::string& text);
    std::string messageText() const;

private:
    std::map<int, StatusPane*> panes_;
    std::vector<int> order_;
};

}  // namespace fw
