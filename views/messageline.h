// The line under a tab's "Apply" that says what became of it. Its place is
// kept whether it says anything or not, as tall as the longest of its
// messages needs at its width, so that the fields above it never move; and
// it empties itself as soon as one of the tab's fields changes, since what it
// said is then no longer the whole story.
#ifndef LUMIVEX_MESSAGELINE_H
#define LUMIVEX_MESSAGELINE_H

#include <QLabel>
#include <QStringList>

class MessageLine : public QLabel
{
public:
    // `messages`: every text the line may show.
    explicit MessageLine(const QStringList &messages, QWidget *parent = nullptr);

    // Empties the line whenever a field in `page` changes.
    void clearOnChange(QWidget *page);

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

private:
    QStringList messages;
};

#endif
