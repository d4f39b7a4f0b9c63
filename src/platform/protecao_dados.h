// Sealing of secrets kept on disk (passwords, device identity): AES-256-GCM
// under a random per-user key held in a file only the user can read.
#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

namespace zuna {

class ProtecaoDados {
public:
    // `ficheiroChave` holds the 32-byte key; created (mode 0600) on first sealing
    // when no file of that name exists. An existing one is never replaced.
    explicit ProtecaoDados(QString ficheiroChave);

    // The process's instance, with its key beside the preference store.
    static ProtecaoDados &global();

    const QString &ficheiroChave() const { return ficheiroChave_; }

    // "z1:" + base64(nonce | ciphertext | tag). Throws std::runtime_error when the
    // key file is there but cannot be read or is damaged, or no key can be made.
    QByteArray selar(const QByteArray &claro) const;
    // None for anything that is not a value sealed under this key: a sealed value
    // that fails to open is never handed back as plain text.
    std::optional<QByteArray> abrir(const QByteArray &selado) const;
    // Whether `valor` carries the sealed-value prefix (sealed, whether or not it opens).
    static bool pareceSelado(const QByteArray &valor);
    // HMAC-SHA-256 of `dados` under a key derived from the sealing key (made on
    // first use): a digest that tells whether a secret changed without letting
    // anyone who lacks the key file try guesses against it. None when no key can be made.
    std::optional<QByteArray> resumir(const QByteArray &dados) const;
    // A value that looks sealed and never opens under any key: stands for a
    // secret that was lost, so a reader sees it as missing rather than empty.
    static QByteArray seloPerdido();

private:
    // No key and no error: there is no key file yet.
    struct LeituraChave {
        std::optional<QByteArray> chave;
        QString erro;
    };
    LeituraChave lerChave() const;
    QByteArray criarChave() const;
    QString ficheiroChave_;
};

} // namespace zuna
