#pragma once
// Tabs at the bottom of a property sheet, in as many rows as their titles need: each row is
// filled from the left and its tabs are widened to the full width; the row holding the chosen
// tab lies next to the pages. Titles are shown as they stand (no mnemonics).
#include <QString>
#include <QWidget>
#include <vector>

namespace fw {

class TabRows : public QWidget {
    Q_OBJECT
public:
    explicit TabRows(QWidget* parent = nullptr);

    int addTab(const QString& text);
    int count() const { return static_cast<int>(texts_.size()); }
    QString tabText(int index) const;
    int currentIndex() const { return current_; }
    // Chooses a tab; currentChanged is sent when the choice changes.
    void setCurrentIndex(int index);
    int rowCount() const { return static_cast<int>(rows_.size()); }
    // Where tab `index` is drawn; empty for an unknown index.
    QRect tabRect(int index) const;
    // The height that the rows need at width `w`.
    int heightForWidth(int w) const override;
    bool hasHeightForWidth() const override { return true; }
    QSize sizeHint() const override;

signals:
    void currentChanged(int index);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    int tabWidth(int index) const;
    int rowHeight() const;
    std::vector<std::vector<int>> splitRows(int width) const;
    void layoutTabs();
    std::vector<QString> texts_;
    std::vector<std::vector<int>> rows_;
    std::vector<QRect> rects_;
    int current_ = -1;
};

}  // namespace fw
