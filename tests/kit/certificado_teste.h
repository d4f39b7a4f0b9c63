// A self-signed certificate made on the spot for 127.0.0.1, so tests can serve
// https from the loopback and show what trusts it and what does not.
#pragma once

#include <QByteArray>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslKey>

namespace zuna::teste {

struct CertificadoTeste {
    QSslCertificate certificado;
    QSslKey chave;
    QByteArray pem; // the certificate, for a client told to trust it

    // What ServidorTeste needs to speak https with it.
    QSslConfiguration configuracaoServidor() const;
};

// A P-256 key and a certificate for IP 127.0.0.1 signed by that key, valid
// from an hour ago for a day. Throws when the crypto library fails.
CertificadoTeste gerarCertificadoTeste();

} // namespace zuna::teste
