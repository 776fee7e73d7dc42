#pragma once

#include <QString>

#include <initializer_list>
#include <utility>

class QComboBox;
class QPushButton;
class QGroupBox;
class QRadioButton;
class QWidget;

// Widgets the Connection Properties dialog and the New Connection wizard
// build alike.
class ConnectionEditorWidgets
{
public:
    // A combo the user may type into; typing adds no item.
    static QComboBox *editableCombo(QWidget *parent);
    // A titled group of radio buttons, one under the other; each pointer is set.
    static QGroupBox *radioGroup(QWidget *parent, const QString &title,
                                 std::initializer_list<std::pair<QString, QRadioButton **>> radios);
    static void setEnabled(std::initializer_list<QWidget *> widgets, bool enabled);

    // The "Host Parameters" group: host, port, protocol and base DN, with the
    // Fetch Base DNs and Test Connection buttons under them.
    struct HostControls
    {
        QComboBox *host = nullptr;
        QComboBox *port = nullptr;
        QComboBox *protocol = nullptr;
        QComboBox *baseDn = nullptr;
        QPushButton *fetchBaseDns = nullptr;
        QPushButton *testConnection = nullptr;
    };
    static QGroupBox *hostGroup(QWidget *parent, int portWidth, int buttonWidth, HostControls *controls);
};
