/*
 * Builds a key and a certificate with OpenSSL and carries both over to Qt's types as PEM text. The
 * certificate is filled in field by field and signed last, while smart pointers own the OpenSSL
 * objects until the function returns. Checked steps go through exigir(), which throws, so a
 * failure there leaves the caller with an exception and no half-made result.
 */
#include "certificado_teste.h"

#include <functional>
#include <memory>
#include <openssl/bio.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>
#include <stdexcept>

namespace zuna::teste {

namespace {

// The freeing function is part of the type, so the deleter holds no state and each alias below is
// tied to its own way of freeing.
template <typename T, void (*Libertar)(T *)> struct Libertador {
    void operator()(T *p) const { Libertar(p); }
};
using Chave = std::unique_ptr<EVP_PKEY, Libertador<EVP_PKEY, EVP_PKEY_free>>;
using Certificado = std::unique_ptr<X509, Libertador<X509, X509_free>>;
using Memoria = std::unique_ptr<BIO, Libertador<BIO, BIO_free_all>>;

void exigir(bool ok, const char *passo) {
    if (!ok) {
        throw std::runtime_error(std::string("certificado de teste: ") + passo);
    }
}

void juntarExtensao(X509 *x, int nid, const char *valor) {
    X509V3_CTX contexto;
    X509V3_set_ctx_nodb(&contexto);
    X509V3_set_ctx(&contexto, x, x, nullptr, nullptr, 0);
    X509_EXTENSION *ext = X509V3_EXT_conf_nid(nullptr, &contexto, nid, valor);
    exigir(ext != nullptr, "extensão");
    // The certificate stores a copy (-1 puts it at the end), so `ext` is still ours to free.
    X509_add_ext(x, ext, -1);
    X509_EXTENSION_free(ext);
}

QByteArray paraPem(const std::function<int(BIO *)> &escrever) {
    Memoria bio(BIO_new(BIO_s_mem()));
    exigir(bio && escrever(bio.get()) == 1, "PEM");
    char *dados = nullptr;
    const long tamanho = BIO_get_mem_data(bio.get(), &dados);
    // `dados` points into the BIO's own buffer; the array copies it before `bio` is freed.
    return QByteArray(dados, static_cast<qsizetype>(tamanho));
}

} // namespace

QSslConfiguration CertificadoTeste::configuracaoServidor() const {
    QSslConfiguration c = QSslConfiguration::defaultConfiguration();
    c.setLocalCertificate(certificado);
    c.setPrivateKey(chave);
    // The server asks its clients for no certificate.
    c.setPeerVerifyMode(QSslSocket::VerifyNone);
    return c;
}

CertificadoTeste gerarCertificadoTeste() {
    Chave chave(EVP_EC_gen("P-256"));
    exigir(chave != nullptr, "chave");
    Certificado x(X509_new());
    exigir(x != nullptr, "X509");
    // The field counts from zero: 2 means version 3, the one that allows extensions.
    X509_set_version(x.get(), 2);
    ASN1_INTEGER_set(X509_get_serialNumber(x.get()), 1);
    X509_gmtime_adj(X509_getm_notBefore(x.get()), -3600);
    X509_gmtime_adj(X509_getm_notAfter(x.get()), 24 * 3600);
    exigir(X509_set_pubkey(x.get(), chave.get()) == 1, "chave pública");
    // This name still belongs to the certificate, so it is edited in place and must not be freed.
    X509_NAME *nome = X509_get_subject_name(x.get());
    X509_NAME_add_entry_by_txt(nome, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char *>("127.0.0.1"),
                               -1, -1, 0);
    X509_set_issuer_name(x.get(), nome);
    // Its own authority: a client that is handed it may trust it as such.
    juntarExtensao(x.get(), NID_basic_constraints, "critical,CA:TRUE");
    juntarExtensao(x.get(), NID_subject_alt_name, "IP:127.0.0.1");
    // The signature covers every field set above, so any change must come before it. Success
    // returns the signature's size, hence > 0 and not == 1.
    exigir(X509_sign(x.get(), chave.get(), EVP_sha256()) > 0, "assinatura");

    CertificadoTeste r;
    r.pem = paraPem([&](BIO *b) { return PEM_write_bio_X509(b, x.get()); });
    // No cipher and no passphrase: the key is written unencrypted, so QSslKey can read it without
    // one.
    const QByteArray chavePem = paraPem([&](BIO *b) {
        return PEM_write_bio_PrivateKey(b, chave.get(), nullptr, nullptr, 0, nullptr, nullptr);
    });
    r.certificado = QSslCertificate(r.pem, QSsl::Pem);
    r.chave = QSslKey(chavePem, QSsl::Ec, QSsl::Pem);
    // Qt reports unreadable PEM with null objects, not exceptions.
    exigir(!r.certificado.isNull() && !r.chave.isNull(), "leitura pelo Qt");
    return r;
}

} // namespace zuna::teste
