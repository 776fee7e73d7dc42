#pragma once

#include "platform/JavaObject.h"

#include <QString>
#include <QStringList>

// The recent values of one connection, each list most recent first and at
// most 5 long.
class ConnectionPreferences
{
public:
    static constexpr int MaxEntries = 5;

    QStringList filter;
    QStringList rawFilter;            // filter-builder rows in their row text
    QStringList csvFileName;
    QStringList searchBase;
    QStringList returningAttributes;  // comma-separated attribute lists
    QStringList excelFileName;
    QStringList ldifFileName;
    QStringList ldifImportFileName;
    QStringList variable_1_list;      // reserved, kept in the file
    QStringList variable_2_list;
    QStringList variable_3_list;
    QStringList variable_4_list;
    bool variable_1 = false;
    bool variable_2 = false;
    bool variable_3 = false;
    bool variable_4 = false;
    QString string_variable_1{QStringLiteral("")};
    QString string_variable_2{QStringLiteral("")};
    QString string_variable_3{QStringLiteral("")};
    QString string_variable_4{QStringLiteral("")};
    bool csvFinished = false;
    QString textFilter;               // the search dialog's last text filter

    // Empties the filter, filter-row, CSV, search-base and returning-attribute
    // lists; the Excel and LDIF lists and the text filter stay.
    void clearCsvFormData();
    void addToExcelFileName(const QString &v) { addRecent(excelFileName, v); }
    void addToLdifFileName(const QString &v) { addRecent(ldifFileName, v); }
    void addToImportLdifFileName(const QString &v) { addRecent(ldifImportFileName, v); }
    QStringList getLdifImportFileName() const { return ldifImportFileName; }
    QStringList getExcelFileName() const { return excelFileName; }
    QStringList getLdifFileName() const { return ldifFileName; }
    // "(objectclass=*)" (in any case) may stand in the list more than once.
    void addToFilter(const QString &v);
    void addToRawFilter(const QString &v) { addRecent(rawFilter, v); }
    void addToCsvFileName(const QString &v) { addRecent(csvFileName, v); }
    void addToSearchBase(const QString &v) { addRecent(searchBase, v); }
    void addToReturningAttributes(const QString &v) { addRecent(returningAttributes, v); }
    QStringList getCsvFileName() const { return csvFileName; }
    QStringList getSearchBase() const { return searchBase; }
    QStringList getReturningAttributes() const { return returningAttributes; }
    QStringList getFitler() const { return filter; }
    QStringList getRawFitler() const { return rawFilter; }

    // Moves or puts the value to the front and drops the oldest beyond
    // limit; an equal (case-sensitive) entry is removed first unless
    // keepDuplicates.
    static void addRecent(QStringList &list, const QString &value, int limit = MaxEntries,
                          bool keepDuplicates = false);

    static JavaClassDescPtr javaClass();
    JavaRef toJava() const;
    static ConnectionPreferences fromJava(const JavaRef &object);
};
