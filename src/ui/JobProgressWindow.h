#pragma once

#include <QDialog>

class QHBoxLayout;
class QLabel;
class QProgressBar;
class QPushButton;

// The small window of a running job: what runs, a bar of five steps, the
// entry being worked on, and Cancel. Application-modal once shown, centred
// on the primary screen. Closing it with the close box (or Escape) is told
// apart from the job closing it.
class JobProgressWindow : public QDialog
{
    Q_OBJECT
public:
    static constexpr int kSteps = 5;

    JobProgressWindow(QWidget *parent, const QString &title, const QString &progressText);

    QLabel *message() const { return m_message; }
    QProgressBar *progressBar() const { return m_bar; }
    QLabel *caption() const { return m_caption; }
    QPushButton *cancelButton() const { return m_cancel; }
    // A further button, left of Cancel.
    QPushButton *addButton(const QString &text);

    // Closes without counting as the user's close.
    void closeByJob();

Q_SIGNALS:
    void cancelClicked();
    void closedByUser();

protected:
    void closeEvent(QCloseEvent *event) override;
    void reject() override;

private:
    QLabel *m_message;
    QHBoxLayout *m_buttons;
    QProgressBar *m_bar;
    QLabel *m_caption;
    QPushButton *m_cancel;
    bool m_closingByJob = false;
    bool m_closeReported = false;
};
