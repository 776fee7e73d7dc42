#pragma once

#include <QDialog>
#include <QPixmap>
#include <QString>

class QDialogButtonBox;
class QLabel;
class QPushButton;

// A dialog with a title area above its content: a bold title, a message line
// with the icon of its kind, and an image on the right. Texts are plain text.
class TitleAreaDialog : public QDialog
{
    Q_OBJECT
public:
    enum class MessageKind { None, Information, Warning, Error };

    explicit TitleAreaDialog(QWidget *parent);

    void setTitle(const QString &title);
    QString title() const;
    void setMessage(const QString &message, MessageKind kind);
    QString message() const;
    MessageKind messageKind() const { return m_kind; }
    void setTitleImage(const QPixmap &image);

    // Where the subclass builds its content, and its button row.
    QWidget *contentArea() const { return m_content; }
    QDialogButtonBox *buttonBar() const { return m_buttons; }
    // A button of the row that closes nothing by itself.
    QPushButton *addButton(const QString &label);

private:
    QLabel *m_title;
    QLabel *m_messageIcon;
    QLabel *m_message;
    QLabel *m_image;
    QWidget *m_content;
    QDialogButtonBox *m_buttons;
    MessageKind m_kind = MessageKind::None;
};
