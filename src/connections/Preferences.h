#pragma once

#include "certs/CertManager.h"
#include "connections/ConnectionDO.h"
#include "connections/ConnectionPreferences.h"
#include "connections/EditorDescription.h"
#include "connections/StaticText.h"

#include <QColor>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

// The application settings, the one root object of the settings file. A
// plain record with public fields: the Parts that own a setting read and
// write it directly through SettingsStore's single instance. Fields named
// "variable..." and a few others are reserved: written and read with the
// record so the file keeps its layout, and used by nothing.
class Preferences
{
public:
    QList<ConnectionPtr> connectionsVector;   // the saved connections, in the order added
    QString saveDialog;
    QMap<QString, ConnectionPreferences> connectionSpecificMap;  // by connection name
    bool addressEditorRawValue = false;
    QMap<QString, EditorDescription> attributeEditors;  // by lower-case attribute name
    QMap<QString, EditorDescription> syntaxEditors;     // by syntax OID
    // Colours of: object class, required, optional and operational attributes,
    // new values, the size-limit line.
    QList<QColor> attributeColorArray{QColor(0, 0, 0),       QColor(0, 0, 0),   QColor(0, 0, 0),
                                      QColor(128, 128, 128), QColor(0, 0, 255), QColor(0, 0, 0)};
    bool showTypeColumn = true;
    bool showSizeColumn = true;
    bool showRequiredColumn = true;
    bool objectClassAttributeBold = true;
    bool requiredAttributeBold = true;
    bool optionalAttributeBold = false;
    bool operationalAttributeBold = true;
    bool errorSizeLimitBold = false;
    bool newAttributeBold = true;
    bool objectClassAttributeItalic = false;
    bool requiredAttributeItalic = false;
    bool optionalAttributeItalic = false;
    bool operationalAttributeItalic = true;
    bool errorSizeLimitItalic = false;
    bool newAttributeItalic = true;
    bool showRawValues = true;
    bool showAttributeTableGridLines = true;
    bool showEditBorder = false;
    bool readOnlyMode = true;
    bool renameEntryKeepOldValue = true;
    bool confirmCopy = true;
    bool confirmDelete = true;
    bool confirmMove = true;
    bool confirmDeleteAttribute = true;
    QStringList hostNames;
    QStringList baseDns;
    bool showSSLTip = true;
    bool showLdifTip = true;
    QString currentConnectionName{QStringLiteral("")};
    bool enableDragNDrop = true;
    bool variable1 = false;  // set once the sample connections were added
    bool variable_2 = false;
    bool variable_4 = false;
    bool variable_5 = false;
    bool variable_6 = false;
    bool variable_7 = false;
    bool variable_8 = false;
    QString string_variable1{QStringLiteral("")};
    QString string_variable_2{QStringLiteral("")};
    QString string_variable_4{QStringLiteral("")};
    QString string_variable_5{QStringLiteral("")};
    QString string_variable_6{QStringLiteral("")};
    QString string_variable_7{QStringLiteral("")};
    QString string_variable_8{QStringLiteral("")};
    QStringList variable_1_list;
    QStringList variable_2_list;
    QStringList variable_3_list;
    QStringList variable_4_list;
    QStringList variable_5_list;
    QStringList variable_6_list;
    QStringList variable_7_list;
    QStringList variable_8_list;
    QStringList variable_9_list;
    QStringList variable_10_list;
    bool showWelcomeScreen = true;
    bool showConnectionDialog = false;
    bool showNewConnectionWizard = false;
    bool showNothing = false;
    QString lastPreferenceScreen{QStringLiteral("createValueEditors")};
    // The welcome tab's trial connections go to a directory server on this
    // machine until the user names another.
    QString testServer1HostName{QStringLiteral("localhost")};
    QString testServer1Port{QStringLiteral("389")};
    QString testServer2HostName{QStringLiteral("localhost")};
    QString testServer2Port{QStringLiteral("636")};
    QString print_header_left{QStringLiteral("[ConnectionName]")};
    QString print_header_middle{QStringLiteral("")};
    QString print_header_right{QStringLiteral("[TabName]")};
    QString print_footer_left{QStringLiteral("[Date]")};
    QString print_footer_middle{QStringLiteral("")};
    QString print_footer_right{QStringLiteral("[PageNum]")};
    qint32 print_margin_top = 125;
    qint32 print_margin_left = 100;
    qint32 print_margin_right = 125;
    qint32 print_margin_bottom = 125;
    qint32 print_header = 50;
    qint32 print_footer = 50;
    bool print_portrait = true;
    bool print_landscape = false;
    qint32 print_scaling = 70;
    QString pageSize{QStringLiteral("A4")};
    bool headerOnAllPages = false;
    bool footerOnAllPages = false;
    bool showConfirmExit = true;
    bool showRequiredAttributes = false;
    bool showAllAttributes = true;
    bool showAttributesWithValues = false;
    bool showConnectionToolBar = true;
    bool showNavigationToolBar = true;
    bool showSQLToolBar = true;
    bool showBindToolBar = true;
    bool showExportToolBar = true;
    bool showSearchToolBar = true;
    bool showMaxResultsToolBar = true;
    bool logToFile = true;
    // The keystore passwords: the default in the clear, or a stored form.
    QString serverKeyStorePassword{CertManager::defaultTrustedKeystorePassword()};
    QString clientKeyStorePassword{CertManager::defaultClientKeystorePassword()};

    static JavaClassDescPtr javaClass();
    JavaRef toJava() const;
    // Throws JavaStreamException when the object is not a settings record.
    static Preferences fromJava(const JavaRef &object);
};
