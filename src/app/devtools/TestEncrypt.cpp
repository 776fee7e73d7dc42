// One encryption and one decryption with the settings' triple-DES key;
// silent unless something fails.
#include "connections/PasswordDefaults.h"
#include "connections/SettingsStore.h"
#include "edit/DesedeStringEncrypter.h"

#include <QTextStream>

#include <exception>

int main()
{
    try {
        PasswordDefaults::load();
        const DesedeStringEncrypter encrypter(QStringLiteral("DESede"), SettingsStore::fixedEncryptionKey());
        encrypter.decrypt(encrypter.encrypt(QStringLiteral("password dk3h9sk2p")));
    } catch (const std::exception &e) {
        QTextStream(stderr) << "TestEncrypt: " << e.what() << '\n';
        return 1;
    }
    return 0;
}
