/*
 * Keeps string settings read from a properties file in memory, and flags and signals changes made
 * through setValue().
 */
#include "shell/PreferenceStore.h"

PreferenceStore::PreferenceStore(const QString &path, QObject *parent) : QObject(parent), m_path(path)
{
}

bool PreferenceStore::load()
{
    // Read into a local first, so a failed load keeps the values held.
    PropertiesFile file;
    if (!file.load(m_path))
        return false;
    m_values = file;
    m_dirty = false;
    return true;
}

QString PreferenceStore::getString(const QString &key) const
{
    return m_values.value(key);
}

bool PreferenceStore::getBoolean(const QString &key) const
{
    return m_values.value(key).compare(QLatin1String("true"), Qt::CaseInsensitive) == 0;
}

void PreferenceStore::setValue(const QString &key, const QString &value)
{
    const QString old = m_values.value(key);
    // An absent key set to empty text still counts as a change.
    if (old == value && m_values.contains(key))
        return;
    m_values.setValue(key, value);
    m_dirty = true;
    Q_EMIT propertyChanged(key, old, value);
}
