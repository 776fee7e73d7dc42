/*
 * Turns a numeric LDAP result code into a fixed English name through one switch, with a fallback
 * text that carries the number. It keeps no state and has no failure path, so a caller gets a
 * non-empty string for any int. A new enumerator of Code needs its own case here to be named.
 */
#include "LdapResultCode.h"

namespace LdapResultCode {

// Takes an int, so numbers outside the enum are accepted too: 49 gives "Invalid Credentials",
// while 9 matches no case and gets the fallback. The texts do not pass through translation and are
// the same in every locale.
QString name(int code)
{
    // The switch is over an int, so compiler warnings about unhandled enumerators do not apply: a
    // Code without a case still compiles and reads as unknown.
    switch (code) {
    case Success: return QStringLiteral("Success");
    case OperationsError: return QStringLiteral("Operations Error");
    case ProtocolError: return QStringLiteral("Protocol Error");
    case TimeLimitExceeded: return QStringLiteral("Time Limit Exceeded");
    case SizeLimitExceeded: return QStringLiteral("Size Limit Exceeded");
    // 5 and 6 are the two answers to a compare request, not failures, so getting a name from here
    // does not by itself mean an error.
    case CompareFalse: return QStringLiteral("Compare False");
    case CompareTrue: return QStringLiteral("Compare True");
    case AuthMethodNotSupported: return QStringLiteral("Authentication Method Not Supported");
    case StrongAuthRequired: return QStringLiteral("Strong Authentication Required");
    // LdapResponse::raise() turns this code into an LdapReferralException instead of a plain
    // LdapException.
    case Referral: return QStringLiteral("Referral");
    case AdminLimitExceeded: return QStringLiteral("Administrative Limit Exceeded");
    case UnavailableCriticalExtension: return QStringLiteral("Unavailable Critical Extension");
    case ConfidentialityRequired: return QStringLiteral("Confidentiality Required");
    case SaslBindInProgress: return QStringLiteral("SASL Bind In Progress");
    case NoSuchAttribute: return QStringLiteral("No Such Attribute");
    case UndefinedAttributeType: return QStringLiteral("Undefined Attribute Type");
    case InappropriateMatching: return QStringLiteral("Inappropriate Matching");
    case ConstraintViolation: return QStringLiteral("Constraint Violation");
    case AttributeOrValueExists: return QStringLiteral("Attribute Or Value Exists");
    case InvalidAttributeSyntax: return QStringLiteral("Invalid Attribute Syntax");
    case NoSuchObject: return QStringLiteral("No Such Object");
    case AliasProblem: return QStringLiteral("Alias Problem");
    case InvalidDnSyntax: return QStringLiteral("Invalid DN Syntax");
    case IsLeaf: return QStringLiteral("Is Leaf");
    case AliasDereferencingProblem: return QStringLiteral("Alias Dereferencing Problem");
    case InappropriateAuthentication: return QStringLiteral("Inappropriate Authentication");
    case InvalidCredentials: return QStringLiteral("Invalid Credentials");
    case InsufficientAccessRights: return QStringLiteral("Insufficient Access Rights");
    case Busy: return QStringLiteral("Busy");
    case Unavailable: return QStringLiteral("Unavailable");
    case UnwillingToPerform: return QStringLiteral("Unwilling To Perform");
    case LoopDetect: return QStringLiteral("Loop Detect");
    case NamingViolation: return QStringLiteral("Naming Violation");
    case ObjectClassViolation: return QStringLiteral("Object Class Violation");
    case NotAllowedOnNonLeaf: return QStringLiteral("Not Allowed On Non-leaf");
    case NotAllowedOnRdn: return QStringLiteral("Not Allowed On RDN");
    case EntryAlreadyExists: return QStringLiteral("Entry Already Exists");
    case ObjectClassModsProhibited: return QStringLiteral("Object Class Modifications Prohibited");
    case AffectsMultipleDsas: return QStringLiteral("Affects Multiple DSAs");
    case Other: return QStringLiteral("Other");
    // From here on the codes belong to the client side and are not sent by a server. OpenLDAP's
    // libldap numbers its own client errors below zero, so its -1 for a lost server has to become
    // 81 before it is named; passed as it is, it reads "Unknown error (-1)".
    case ServerDown: return QStringLiteral("Server Down");
    case LocalError: return QStringLiteral("Local Error");
    case EncodingError: return QStringLiteral("Encoding Error");
    case DecodingError: return QStringLiteral("Decoding Error");
    case LdapTimeout: return QStringLiteral("LDAP Timeout");
    case AuthUnknown: return QStringLiteral("Authentication Unknown");
    case FilterError: return QStringLiteral("Filter Error");
    case UserCancelled: return QStringLiteral("User Cancelled");
    case ParamError: return QStringLiteral("Parameter Error");
    case NoMemory: return QStringLiteral("No Memory");
    case ConnectError: return QStringLiteral("Connect Error");
    case NotSupported: return QStringLiteral("LDAP Not Supported");
    case ControlNotFound: return QStringLiteral("Control Not Found");
    case NoResultsReturned: return QStringLiteral("No Results Returned");
    case MoreResultsToReturn: return QStringLiteral("More Results To Return");
    case ClientLoop: return QStringLiteral("Client Loop");
    case ReferralLimitExceeded: return QStringLiteral("Referral Limit Exceeded");
    case InvalidResponse: return QStringLiteral("Invalid Response");
    case AmbiguousResponse: return QStringLiteral("Ambiguous Response");
    case TlsNotSupported: return QStringLiteral("TLS Not Supported");
    }
    // Reached by gaps in the numbering, such as 15 or 70, and by negative numbers: 70 gives
    // "Unknown error (70)".
    return QStringLiteral("Unknown error (%1)").arg(code);
}

} // namespace LdapResultCode
