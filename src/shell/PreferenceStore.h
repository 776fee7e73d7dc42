#pragma once

#include "platform/PropertiesFile.h"

#include <QObject>
#include <QString>

// A small settings store over a ".properties" file that tells its listeners
// when a value changes (the main window listens for "font").
class PreferenceStore : public QObject
{
    Q_OBJECT
public:
    explicit PreferenceStore(const QString &path, QObject *parent = nullptr);

    const QString &path() const { return m_path; }
    // A missing or unreadable file leaves the store empty; false then.
    bool load();

    QString getString(const QString &key) const;
    bool getBoolean(const QString &key) const;
    // Stores the value; fires propertyChanged and marks the store as
    // needing a save when the value differs from the one held.
    void setValue(const QString &key, const QString &value);
    bool needsSaving() const { return m_dirty; }
    void setSaved() { m_dirty = false; }

Q_SIGNALS:
    void propertyChanged(const QString &key, const QString &oldValue, const QString &newValue);

private:
    QString m_path;
    PropertiesFile m_values;
    bool m_dirty = false;
};
