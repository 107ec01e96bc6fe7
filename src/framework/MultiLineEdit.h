#pragma once
// The dialogs' multi-line edit: Tab moves the focus as in any dialog box, and a length limit
// stops typing and cuts what is pasted or dropped, as a one-line edit's limit does. Text set
// by code is kept whole, so that a reader can refuse it.
#include <QPlainTextEdit>

namespace fw {

class MultiLineEdit : public QPlainTextEdit {
    Q_OBJECT
public:
    explicit MultiLineEdit(QWidget* parent = nullptr);

    // At most `chars` characters (UTF-16 units, a new line counting one); negative: no limit.
    void setMaxLength(int chars) { maxLength_ = chars; }
    int maxLength() const { return maxLength_; }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void insertFromMimeData(const QMimeData* source) override;
    void inputMethodEvent(QInputMethodEvent* event) override;

private:
    // Characters that may still go in, in place of the selection.
    int room() const;
    // `text` cut to the room left, never inside a surrogate pair.
    QString fitted(const QString& text) const;
    int maxLength_ = -1;
};

}  // namespace fw
