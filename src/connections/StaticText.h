/*
 * Gathers fixed texts, numbers and image names under one class name, so that code which writes a
 * text and code which compares it use the same characters. The single texts are compile-time
 * QLatin1String views of string literals: they own nothing, cost no allocation and suit only
 * Latin-1 characters. The choice lists are QStringList objects built when the program starts, so
 * the initialiser of a static object in another source file must not count on them being filled
 * yet. The keystore names and passwords are taken over from KeystoreConstants, which stays their
 * one place of definition.
 */
#pragma once

#include "certs/KeystoreConstants.h"

#include <QLatin1String>
#include <QStringList>

// The program's shared constants: choice lists, button codes, menu labels,
// image names and the texts that code compares, stores or builds keys from.
// Labels and messages that only one place shows live with that place.
class StaticText
{
public:
    // No object can be made; the members are reached as StaticText::name.
    StaticText() = delete;

    // These five texts stand before the lists below because the initialiser of a static member
    // sees only members declared above it.
    static constexpr QLatin1String ALL_USER_ATTRIBUTE_WITH_DN{"All User Attributes with DN"};
    static constexpr QLatin1String ALL_USER_ATTRIBUTE_WITHOUT_DN{"All User Attributes without DN"};
    // The operational variants are separate choices with their own full text, so a test for
    // "starts with All User Attributes with DN" would match this one and the plain one alike.
    // Compare the whole text.
    static constexpr QLatin1String ALL_USER_ATTRIBUTE_WITH_DN_AND_OPERATIONAL{
        "All User Attributes with DN and Operational Attributes"};
    // Worded with a comma and "with" where its neighbour has "and", so it cannot be built from the
    // other label by swapping one word.
    static constexpr QLatin1String ALL_USER_ATTRIBUTE_WITHOUT_DN_WITH_OPERATIONAL{
        "All User Attributes without DN, with Operational Attributes"};
    // The dots and the space before them are part of the value; a comparison with a trimmed or
    // shortened text fails.
    static constexpr QLatin1String SELECT_FROM_THE_LIST{"Select from the List ........"};

    // Choice lists.
    static inline const QStringList attributeReturnArray{ALL_USER_ATTRIBUTE_WITH_DN, ALL_USER_ATTRIBUTE_WITHOUT_DN,
                                                         ALL_USER_ATTRIBUTE_WITH_DN_AND_OPERATIONAL,
                                                         ALL_USER_ATTRIBUTE_WITHOUT_DN_WITH_OPERATIONAL,
                                                         SELECT_FROM_THE_LIST};
    // An index is not interchangeable between the two lists: SELECT_FROM_THE_LIST is at 1 here but
    // at 4 in attributeReturnArray. Pass the text, not the position, from one to the other.
    static inline const QStringList attributeReturnArrayLdif{ALL_USER_ATTRIBUTE_WITH_DN, SELECT_FROM_THE_LIST};
    // The names run from index 0 (A5) to 4 (Tabloid), smallest sheet first; inserting one shifts
    // the index of those after it.
    static inline const QStringList print_formatNames{"A5", "A4", "A3", "Legal", "Tabloid"};
    // The square brackets belong to each token, so a search for "Date" without them would also hit
    // ordinary header text.
    static inline const QStringList header_footer_default{"[ConnectionName]", "[TabName]", "[Date]", "[PageNum]"};
    // Directory attribute names, not labels. hasSubordinates is an operational attribute, which an
    // LDAP server returns only when it is asked for, not with the ordinary user attributes.
    static inline const QStringList attrs{"entryFlags", "hasSubordinates"};
    // Position 0 is the choice that filters nothing; the two others narrow the view.
    static inline const QStringList selectArray{"Show All", "Show Errors Only", "Show Updated Records Only"};

    // Numbers and flags.
    static constexpr int defaultBatchSize = 10;
    // The codes from here to Export_ID are all different and far from the small codes of a plain
    // OK or Cancel (0 and 1), so one integer result can carry either kind. A new code has to keep
    // clear of both groups.
    static constexpr int YES_ID = 9998;
    // The "to all" answer is one below its single answer: 9998 and 9997 here, 9996 and 9995 for
    // No.
    static constexpr int YES_TOALL_ID = 9997;
    static constexpr int NO_ID = 9996;
    static constexpr int NO_TOALL_ID = 9995;
    // This pair runs the other way, 9911 for one and 9912 for all, so "all" cannot be worked out
    // from the single code by one common sum.
    static constexpr int SKIP_ID = 9911;
    static constexpr int SKIP_ALL_ID = 9912;
    // Numbered apart from the answers above, so a handler that sees these codes next to Yes, No or
    // Skip can still tell them apart.
    static constexpr int Copy_ID = 10980;
    static constexpr int Retrieve_SQL = 10981;
    static constexpr int Export_ID = 11011;
    // Plain synonyms of true and false, usable where a named constant reads better than a bare
    // literal.
    static constexpr bool trueBoolean = true;
    static constexpr bool falseBoolean = false;

    // Menu labels, the accelerator after a tab.
    static constexpr QLatin1String runF3{"Run\tF3"};
    // A Qt menu draws what follows the tab in its shortcut column, but the text binds no key. The
    // shortcut itself has to be set on an action or handled as a key press, and both places
    // changed together.
    static constexpr QLatin1String saveSQL{"Save SQL\tCtrl+S"};
    static constexpr QLatin1String newConnectionMenu{"New Connection\tCtrl+N"};
    static constexpr QLatin1String openConnectionMenu{"Open Connection\tCtrl+O"};
    static constexpr QLatin1String deleteMenu{"Delete\tDel"};
    static constexpr QLatin1String sqlmenu{"SQL\tCtrl+W"};
    static constexpr QLatin1String ldifMenu{"Ldif\tCtrl+Alt+L"};
    static constexpr QLatin1String csvMenu{"Csv\tCtrl+Alt+C"};
    static constexpr QLatin1String printMenu{"Print\tCtrl+P"};
    // Names the same keys as searchMenu. Qt treats one key sequence bound to two active shortcuts
    // in the same context as ambiguous and triggers neither action, so the two bindings need
    // separate contexts.
    static constexpr QLatin1String advancedSearchmenu{"Advanced Search\tCtrl+F"};
    static constexpr QLatin1String sqlHistoryMenu{"SQL History\tCtrl+H"};
    static constexpr QLatin1String undoTypingMenu{"Undo Typing\tCtrl+Z"};
    static constexpr QLatin1String redoTypingMenu{"Redo Typing\tCtrl+Y"};
    static constexpr QLatin1String findReplaceMenu{"Find/Replace\tCtrl+R"};
    static constexpr QLatin1String selectAllMenu{"Select All\tCtrl+A"};
    // "Right Arrow" is wording for the reader. Qt's own name for the key is "Right", so this part
    // of the label is no input for QKeySequence; the same holds for backMenu.
    static constexpr QLatin1String forwardMenu{"Forward\tAlt+Right Arrow"};
    static constexpr QLatin1String backMenu{"Back\tAlt+Left Arrow"};
    static constexpr QLatin1String searchMenu{"Search\tCtrl+F"};
    static constexpr QLatin1String newUserMenu{"New User\tCtrl+Shift+U"};
    static constexpr QLatin1String newGroupMenu{"New Group\tCtrl+Shift+G"};
    static constexpr QLatin1String excelMenu{"Excel\tCtrl+Alt+E"};
    // See ldifMenu: the visible name is the same, so the accelerator is the distinguishing part.
    static constexpr QLatin1String ldifImportMenu{"Ldif\tCtrl+Alt+I"};
    static constexpr QLatin1String printPreviewMenu{"Print Preview\tCtrl+Shift+P"};
    static constexpr QLatin1String copyTextMenu{"Copy Text\tCtrl+C"};

    // Texts that other code tests, stores or builds keys from.
    static constexpr QLatin1String RootDSE{"RootDSE"};
    // Matches every entry, since each LDAP entry has an objectClass and "=*" asks only for
    // presence. The lower-case spelling does not matter to a server, as attribute names ignore
    // case; it does matter to code that compares this text.
    static constexpr QLatin1String defaultsearchFilter{"(objectclass=*)"};
    // Holds the percent sign, so it must be stripped before the text is read as a number: "100%"
    // gives 100 only after that.
    static constexpr QLatin1String print_scalling_default{"100%"};
    // Statuses are compared as text, so rewording or translating one changes behaviour and not
    // just what is displayed.
    static constexpr QLatin1String STATUS_ERROR{"Error"};
    static constexpr QLatin1String STATUS_WORKING{"Working"};
    // From here on most values serve as keys. QString comparison is case-sensitive, so a key
    // retyped by hand with another capital finds nothing.
    static constexpr QLatin1String childDn{"childDn"};
    static constexpr QLatin1String parentDn{"parentDn"};
    // The value starts with a capital although the constant does not; the same goes for the keys
    // down to itemType.
    static constexpr QLatin1String alreadyExpanded{"AlreadyExpanded"};
    static constexpr QLatin1String hasEmptyChilds{"HasEmptyChilds"};
    static constexpr QLatin1String whatItem{"WhatItem"};
    static constexpr QLatin1String rootElement{"RootElement"};
    static constexpr QLatin1String searchFlag{"SearchFlag"};
    static constexpr QLatin1String itemType{"ItemType"};
    // Differs from tableViewer below only in the capital V, which makes them two separate keys.
    // Data stored under one is not found under the other.
    static constexpr QLatin1String tableviewer{"tableviewer"};
    // The value is spelled differently from the constant's name. Go through the constant on both
    // the writing and the reading side instead of typing the key.
    static constexpr QLatin1String schemaTableViewer{"schemaTableVeiwer"};
    static constexpr QLatin1String tableViewer{"tableViewer"};
    static constexpr QLatin1String sqlAttributes{"sqlAttributes"};
    static constexpr QLatin1String schema{"Schema"};
    // This and the next two are the standard attribute names under which an LDAP server publishes
    // its schema, so their spelling is given by the protocol and not by this program.
    static constexpr QLatin1String objectClasses{"objectClasses"};
    static constexpr QLatin1String attributeTypes{"attributeTypes"};
    static constexpr QLatin1String matchingRules{"matchingRules"};
    // The three search scopes as text: the entry and everything below it, its direct children, and
    // the entry alone. They are the program's own words and have to be mapped to the protocol's
    // scope values.
    static constexpr QLatin1String subTreeScope{"subTreeScope"};
    static constexpr QLatin1String onelevelscope{"onelevelscope"};
    static constexpr QLatin1String basescope{"basescope"};
    static constexpr QLatin1String ldapV3{"LDAP v3"};
    static constexpr QLatin1String ldapV2{"LDAP v2"};
    static constexpr QLatin1String plug12{"Plug12"};
    static constexpr QLatin1String Number42{"##42#"};
    static constexpr QLatin1String unknownType{"unknownType"};
    static constexpr QLatin1String excelWorkSheet{"Export"};
    // A character set name, to be handed on where an encoding is chosen by name.
    static constexpr QLatin1String utf8{"UTF-8"};
    // Copied from KeystoreConstants at compile time, so the keystore type has one spelling across
    // both classes.
    static constexpr QLatin1String GKR = KeystoreConstants::GKR;
    static constexpr QLatin1String JKS = KeystoreConstants::JKS;
    // A bare file name; the caller supplies the folder.
    static constexpr QLatin1String testCertificateDER{"testCertificate.der"};

    // Images, looked up by these names in the resource file.
    static constexpr QLatin1String copy_16x16{"images/Copy_16x16.gif"};
    // The folder and the extension are part of the lookup name. A value without "images/" or with
    // another extension names a different resource.
    static constexpr QLatin1String cut_16x16{"images/Cut_16x16.gif"};
    static constexpr QLatin1String paste_16x16{"images/Paste_16x16.gif"};
    static constexpr QLatin1String tickMark_14x14{"images/TickMark_14x14.gif"};
    static constexpr QLatin1String error_14x14{"images/Error_14x14.gif"};
    // The wizard-size pictures are bitmaps while most small icons are GIFs, so the extension
    // cannot be assumed when a name is put together.
    static constexpr QLatin1String performUpdate_64x64{"images/PerformUpdate_64x64.bmp"};
    // Begins with a small s, unlike its neighbours. Qt resource paths are case-sensitive, so the
    // value has to match the resource entry letter for letter.
    static constexpr QLatin1String sqlHistory_64x64{"images/sqlHistory_64x64.bmp"};
    static constexpr QLatin1String exportWizard_64x64{"images/ExportWizard_64x64.bmp"};
    static constexpr QLatin1String delete_16x16{"images/Delete_16x16.gif"};
    static constexpr QLatin1String bind_16x16{"images/Bind_16x16.gif"};
    // SslPortTipDialog uses the same path as a literal, so renaming the image means changing both
    // places.
    static constexpr QLatin1String tips_16x16{"images/Tips_16x16.gif"};
    static constexpr QLatin1String configuration_16x16{"images/Configuration_16x16.gif"};
    static constexpr QLatin1String back_16x16{"images/Back_16x16.gif"};
    static constexpr QLatin1String NewConnectionWizard_64x64{"images/NewConnectionWizard_64x64.bmp"};
    static constexpr QLatin1String Help_16x16{"images/Help_16x16.gif"};
    static constexpr QLatin1String imageEditor_16x16{"images/ImageEditor_16x16.gif"};
    static constexpr QLatin1String textEditor_16x16{"images/TextEditor_16x16.gif"};
    static constexpr QLatin1String dnEditor_16x16{"images/DnEditor_16x16.gif"};
    static constexpr QLatin1String booleanEditor_16x16{"images/BooleanEditor_16x16.gif"};
    static constexpr QLatin1String fileEditor_16x16{"images/FileEditor_16x16.gif"};
    static constexpr QLatin1String generalizedTimeEditor_16x16{"images/GeneralizedTimeEditor_16x16.gif"};
    static constexpr QLatin1String passwordEditor_16x16{"images/PasswordEditor_16x16.gif"};
    static constexpr QLatin1String numberEditor_16x16{"images/NumberEditor_16x16.gif"};
    static constexpr QLatin1String objectClassEditor_16x16{"images/ObjectClassEditor_16x16.gif"};
    static constexpr QLatin1String Icon_OpenFolder_16x16{"images/Icon_OpenFolder_16x16.gif"};
    static constexpr QLatin1String search_16x16{"images/Search_16x16.gif"};
    static constexpr QLatin1String filter_16x16{"images/Filter_16x16.gif"};
    static constexpr QLatin1String Lock_14x14{"images/Lock_14x14.gif"};
    static constexpr QLatin1String LdapTopEmpty_16x16{"images/LdapTopEmpty_16x16.gif"};
    static constexpr QLatin1String LdapTop_16x16{"images/LdapTop_16x16.gif"};
    static constexpr QLatin1String User_14x14{"images/User_14x14.gif"};
    static constexpr QLatin1String New_Entry_16x16{"images/New_Entry_16x16.gif"};
    static constexpr QLatin1String User_16x16{"images/User_16x16.gif"};
    static constexpr QLatin1String Group_16x16{"images/Group_16x16.gif"};
    static constexpr QLatin1String New_Entry_Wizard_16x16{"images/New_Entry_Wizard_16x16.gif"};
    static constexpr QLatin1String Upl_16x16{"images/Upl_16x16.gif"};
    // The spelling is part of the resource name, here and in the 9x9 size; changing it in the
    // value alone breaks the lookup.
    static constexpr QLatin1String Referesh_16x16{"images/Referesh_16x16.gif"};
    static constexpr QLatin1String Ldif_16x16{"images/Ldif_16x16.gif"};
    static constexpr QLatin1String Csv_16x16{"images/Csv_16x16.gif"};
    static constexpr QLatin1String Xls_16x16{"images/Xls_16x16.gif"};
    static constexpr QLatin1String LdifImport_16x16{"images/LdifImport_16x16.gif"};
    static constexpr QLatin1String Console_14x14{"images/Console_14x14.gif"};
    // No underscore stands before the size, as also in Run16x16 and CloseConnections9x9, so names
    // cannot be derived from a base name and a size.
    static constexpr QLatin1String ModificationLogs14x14{"images/ModificationLogs14x14.gif"};
    static constexpr QLatin1String Ldap_14x14{"images/Ldap_14x14.gif"};
    static constexpr QLatin1String Connections_14x14{"images/Connections_14x14.gif"};
    static constexpr QLatin1String Undo_9x9{"images/Undo_9x9.gif"};
    static constexpr QLatin1String Redo_9x9{"images/Redo_9x9.gif"};
    static constexpr QLatin1String Folder_9x9{"images/Folder_9x9.gif"};
    static constexpr QLatin1String Save_9x9{"images/Save_9x9.gif"};
    static constexpr QLatin1String Run_9x9{"images/Run_9x9.gif"};
    static constexpr QLatin1String Run16x16{"images/Run16x16.gif"};
    static constexpr QLatin1String Font_16x16{"images/Font_16x16.gif"};
    static constexpr QLatin1String Undo_16x16{"images/Undo_16x16.gif"};
    static constexpr QLatin1String Redo_16x16{"images/Redo_16x16.gif"};
    static constexpr QLatin1String Add_9x9{"images/Add_9x9.gif"};
    static constexpr QLatin1String Referesh_9x9{"images/Referesh_9x9.gif"};
    static constexpr QLatin1String Connections_9x9{"images/Connections_9x9.gif"};
    static constexpr QLatin1String Console_9x9{"images/Console_9x9.gif"};
    static constexpr QLatin1String Arrow_9x9{"images/Arrow_9x9.gif"};
    static constexpr QLatin1String ShowBottomPane_14x14{"images/ShowBottomPane_14x14.gif"};
    static constexpr QLatin1String HideConsole_9x9{"images/HideConsole_9x9.gif"};
    static constexpr QLatin1String CloseConnections9x9{"images/CloseConnections9x9.gif"};
    static constexpr QLatin1String HideBottomPane_14x14{"images/HideBottomPane_14x14.gif"};
    static constexpr QLatin1String SaveAs_16x16{"images/SaveAs_16x16.gif"};
    static constexpr QLatin1String NewWindow_16x16{"images/NewWindow_16x16.gif"};
    static constexpr QLatin1String SQL_16x16{"images/SQL_16x16.gif"};
    static constexpr QLatin1String Print_16x16{"images/Print_16x16.gif"};
    static constexpr QLatin1String Forward_16x16{"images/Forward_16x16.gif"};
    static constexpr QLatin1String Welcome_16x16{"images/Welcome_16x16.gif"};
    static constexpr QLatin1String Equal_9x9{"images/Equal_9x9.gif"};
    static constexpr QLatin1String Not_Equal_9x9{"images/Not_Equal_9x9.gif"};
    static constexpr QLatin1String Less_Equal_9x9{"images/Less_Equal_9x9.gif"};
    static constexpr QLatin1String Greater_Equal_9x9{"images/Greater_Equal_9x9.gif"};
    static constexpr QLatin1String Sum_Equal_9x9{"images/Sum_Equal_9x9.gif"};
    static constexpr QLatin1String GoHome_16x16{"images/GoHome_16x16.gif"};
    // The one image whose file name does not carry its size; the size is given only by the
    // constant's name.
    static constexpr QLatin1String Background_1x146{"images/newwindowslinuxbackground.bmp"};
    static constexpr QLatin1String GetSupport_16x16{"images/GetSupport_16x16.gif"};
    static constexpr QLatin1String OnlineHelp_16x16{"images/OnlineHelp_16x16.gif"};
    static constexpr QLatin1String Options_16x16{"images/Options_16x16.gif"};
    static constexpr QLatin1String WelcomeImage_122x146{"images/WelcomeImage_122x146.bmp"};
    static constexpr QLatin1String buttonArrow_14x14{"images/ButtonArrow_14x14.gif"};
    static constexpr QLatin1String Configure_16x16{"images/Configure_16x16.gif"};
    static constexpr QLatin1String LdapConnections_16x16{"images/LdapConnections_16x16.gif"};
    static constexpr QLatin1String Certificate_16x16{"images/Certificate_16x16.gif"};
    // Folder icons come in four forms, open or closed and each with or without Empty. The other
    // three are Icon_OpenFolder_Empty_16x16, Icon_OpenFolder_16x16 and Icon_ClosedFolder_16x16.
    static constexpr QLatin1String Icon_ClosedFolder_Empty_16x16{"images/Icon_ClosedFolder_Empty_16x16.gif"};
    static constexpr QLatin1String Icon_OpenFolder_Empty_16x16{"images/Icon_OpenFolder_Empty_16x16.gif"};
    static constexpr QLatin1String Attributes_16x16{"images/Attributes_16x16.gif"};
    // Forms a pair with Unchecked_16x16 of equal size, so swapping one for the other does not move
    // the layout.
    static constexpr QLatin1String Checked_16x16{"images/Checked_16x16.gif"};
    static constexpr QLatin1String Unchecked_16x16{"images/Unchecked_16x16.gif"};
    // Three pixels lower than Certificate_16x16 by its name; the two constants differ in one digit
    // and are easily mixed up.
    static constexpr QLatin1String Certificate_16x13{"images/Certificate_16x13.gif"};
    static constexpr QLatin1String Icon_ClosedFolder_16x16{"images/Icon_ClosedFolder_16x16.gif"};
    static constexpr QLatin1String Groupmanagement_24x32{"images/Groupmanagement_24x32.gif"};
    static constexpr QLatin1String Usermanagement_24x32{"images/Usermanagement_24x32.gif"};
    static constexpr QLatin1String UserGroupUnkown_16x16{"images/UserGroupUnkown_16x16.gif"};
    static constexpr QLatin1String Entry_Properties_32x32{"images/Entry_Properties_32x32.gif"};
    static constexpr QLatin1String AttributeProperties_32x32{"images/AttributeProperties_32x32.gif"};
    static constexpr QLatin1String ColpseAll_16x16{"images/ColpseAll_16x16.gif"};
    static constexpr QLatin1String Minus_8x8{"images/Minus_8x8.gif"};
    static constexpr QLatin1String Join_11x11{"images/Join_11x11.gif"};
    static constexpr QLatin1String Add_8x8{"images/Add_8x8.gif"};
    static constexpr QLatin1String Saveas_11x10LB{"images/Saveas_11x10LB.gif"};
    static constexpr QLatin1String OpenFolder_12x11{"images/OpenFolder_12x11.gif"};
    static constexpr QLatin1String Certificate_32x24{"images/Certificate_32x24.gif"};
    static constexpr QLatin1String Certificates_Details_16x16{"images/Certificates_Details_16x16.gif"};
    static constexpr QLatin1String Critical_Extensions_16x16{"images/Critical_Extensions_16x16.gif"};
    static constexpr QLatin1String Extensions_Only_16x16{"images/Extensions_Only_16x16.gif"};
    static constexpr QLatin1String Properties_Only_16x16{"images/Properties_Only_16x16.gif"};
    static constexpr QLatin1String Cert_Add_32x32{"images/Cert_Add_32x32.gif"};
    static constexpr QLatin1String Cert_Delete_32x32{"images/Cert_Delete_32x32.gif"};
    static constexpr QLatin1String Export_Key_32x32{"images/Export_Key_32x32.gif"};
    static constexpr QLatin1String SetPrivateKey_32x32{"images/SetPrivateKey_32x32.gif"};
    static constexpr QLatin1String Add_Certificate_32x32{"images/Add_Certificate_32x32.gif"};
    // The two orientations are not the same picture turned: 25 by 31 here, 31 by 23 for landscape.
    // A place that shows either needs 31 by 31 to avoid cutting or shifting.
    static constexpr QLatin1String Portrait_25x31{"images/Portrait_25x31.gif"};
    static constexpr QLatin1String Landscape_31x23{"images/Landscape_31x23.gif"};
    static constexpr QLatin1String Margins_92x126{"images/Margins_92x126.gif"};
    static constexpr QLatin1String Join_16x16{"images/Join_16x16.gif"};
    static constexpr QLatin1String AddRemoveObjectClass_48x48{"images/AddRemoveObjectClass_48x48.gif"};
    static constexpr QLatin1String NewEntryNew_48x48{"images/NewEntryNew_48x48.gif"};
    // Packed data, not a label. Keep it character for character, including the line break after
    // the first word and the wording of each part.
    static constexpr QLatin1String rawFilter{"Empty\n#42#42objectClass#42#42Begining With#42#42#42#42add#42sub"};
    // The outer quotes are part of the value, so it must not be quoted a second time on output.
    static constexpr QLatin1String binaryDataWithQuotes{"\"{Binary Data}\""};
    // One double-quote character, not an apostrophe.
    static constexpr QLatin1String singleQuote{"\""};
    // Two double-quote characters, the usual CSV escape for one inside a quoted field: replacing
    // singleQuote by this turns a"b into a""b.
    static constexpr QLatin1String doubleQuote{"\"\""};
    // In a regular expression a bare pipe means "or", so split on it as plain text or escape it.
    static constexpr QLatin1String pipeDelimiter{"|"};

    // Defaults of settings: the affixes of the old stored-password form, the
    // passwords the default keystores are made with, and the host of the two
    // sample and test connections.
    static constexpr QLatin1String passwordPrefix{"Vq3rTn8"};
    // Works only together with passwordPrefix. Values already stored carry both, so changing
    // either one stops them from being recognised.
    static constexpr QLatin1String passwordSuffix{"K417"};
    // Changing the constant does not change keystores that exist already; those still open only
    // with the password they were made with.
    static constexpr QLatin1String defaultTrustedKeystorePassword = KeystoreConstants::defaultTrustedKeystorePassword;
    static constexpr QLatin1String defaultClientKeystorePassword = KeystoreConstants::defaultClientKeystorePassword;
    static constexpr QLatin1String publicServer{"ldap.example.com"};
    // The string encrypter's key, unless the password settings give another.
    static constexpr QLatin1String stringEncrypterKey{"Lk7Wq2Zr9Tn4Xv6Bc1Hm3Pd8Js"};
};
