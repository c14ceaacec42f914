/*
 * Makes keys and certificates in memory with OpenSSL and signs test documents with them. make()
 * must succeed first: it loads the GOST engine, builds a self-signed RSA identity, a self-signed
 * GOST one and a chain of root, intermediate and leaf, and stores them together in m_keys. sign()
 * then picks a certificate and its key from there for a detached CMS signature, and writeCa()
 * writes the certificates that a verifier is to trust. wrapped() uses no keys and only re-encodes
 * bytes as text.
 */
#include "SignatureMaker.h"

#include "engine/signature/GostEngine.h"

#include <QFile>
#include <QList>

#include <openssl/bio.h>
#include <openssl/pem.h>
#include <openssl/cms.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

namespace {

struct KeyFree
{
    void operator()(EVP_PKEY *key) const { EVP_PKEY_free(key); }
};
struct CertFree
{
    void operator()(X509 *certificate) const { X509_free(certificate); }
};
using KeyPtr = std::unique_ptr<EVP_PKEY, KeyFree>;
using CertPtr = std::unique_ptr<X509, CertFree>;

const long day = 24L * 3600;

KeyPtr rsaKey()
{
    return KeyPtr(EVP_RSA_gen(2048));
}

// The algorithm comes from the GOST engine, so make() loads that first. The parameter set has to
// be chosen after keygen_init and before keygen. On failure key stays null and the caller gets an
// empty pointer.
KeyPtr gostKey()
{
    EVP_PKEY_CTX *context = EVP_PKEY_CTX_new_id(NID_id_GostR3410_2012_256, nullptr);
    EVP_PKEY *key = nullptr;
    if (context && EVP_PKEY_keygen_init(context) > 0 && EVP_PKEY_CTX_ctrl_str(context, "paramset", "A") > 0)
        EVP_PKEY_keygen(context, &key);
    EVP_PKEY_CTX_free(context);
    return KeyPtr(key);
}

// Follows the key that signs, not the key being certified: the 256-bit GOST R 34.11-2012 digest
// for a GOST 2012 key, SHA-256 for the RSA one.
const EVP_MD *digestFor(EVP_PKEY *key)
{
    return EVP_PKEY_get_base_id(key) == NID_id_GostR3410_2012_256 ? EVP_get_digestbynid(NID_id_GostR3411_2012_256)
                                                                  : EVP_sha256();
}

// X509_add_ext stores a copy, so the extension made here is freed on success and failure alike;
// freeing null does nothing.
bool addExtension(X509 *certificate, X509 *issuer, int nid, const char *value)
{
    X509V3_CTX context;
    X509V3_set_ctx(&context, issuer, certificate, nullptr, nullptr, 0);
    X509_EXTENSION *extension = X509V3_EXT_conf_nid(nullptr, &context, nid, value);
    const bool ok = extension && X509_add_ext(certificate, extension, -1);
    X509_EXTENSION_free(extension);
    return ok;
}

// A certificate for key named commonName, issued by issuer with issuerKey
// (self-signed without them), valid from yesterday (a CA: for ten years).
CertPtr certificate(EVP_PKEY *key, const char *commonName, bool ca, X509 *issuer = nullptr,
                    EVP_PKEY *issuerKey = nullptr)
{
    static long serial = 1000;
    CertPtr made(X509_new());
    X509 *certificate = made.get();
    // The value 2 means X.509 v3, the version that may carry extensions.
    X509_set_version(certificate, 2);
    ASN1_INTEGER_set(X509_get_serialNumber(certificate), ++serial);
    X509_gmtime_adj(X509_getm_notBefore(certificate), -day);
    X509_gmtime_adj(X509_getm_notAfter(certificate), (ca ? 3650 : 365) * day);
    X509_NAME *name = X509_get_subject_name(certificate);
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_UTF8, reinterpret_cast<const unsigned char *>(commonName), -1, -1,
                               0);
    X509_NAME_add_entry_by_txt(name, "O", MBSTRING_UTF8, reinterpret_cast<const unsigned char *>("Проверка подписей"),
                               -1, -1, 0);
    X509_set_issuer_name(certificate, issuer ? X509_get_subject_name(issuer) : name);
    X509_set_pubkey(certificate, key);
    X509 *signedBy = issuer ? issuer : certificate;
    // Extensions go in before X509_sign, because the signature covers them. A CA may sign
    // certificates and CRLs, the leaf only data.
    const bool extended =
        ca ? addExtension(certificate, signedBy, NID_basic_constraints, "critical,CA:TRUE")
                 && addExtension(certificate, signedBy, NID_key_usage, "critical,keyCertSign,cRLSign")
           : addExtension(certificate, signedBy, NID_key_usage, "critical,digitalSignature,nonRepudiation");
    EVP_PKEY *signingKey = issuerKey ? issuerKey : key;
    if (!extended || X509_sign(certificate, signingKey, digestFor(signingKey)) <= 0)
        return CertPtr();
    return made;
}

bool writePem(const QList<X509 *> &certificates, const QString &path)
{
    BIO *out = BIO_new_file(QFile::encodeName(path).constData(), "w");
    bool ok = out;
    for (X509 *certificate : certificates)
        ok = ok && PEM_write_bio_X509(out, certificate);
    BIO_free(out);
    return ok;
}

} // namespace

struct SignatureMaker::Keys
{
    KeyPtr rsaKey, gostSelfKey, rootKey, intermediateKey, leafKey;
    CertPtr rsaCert, gostSelfCert, root, intermediate, leaf;
};

// Defaulted here, where Keys is a complete type, since the unique_ptr must be able to delete it.
SignatureMaker::SignatureMaker() = default;
SignatureMaker::~SignatureMaker() = default;

bool SignatureMaker::make(const QString &enginePath)
{
    if (!GostEngine::load(enginePath, &m_error))
        return false;
    // Built aside and moved into m_keys only when complete, so sign() and writeCa() need to test
    // nothing but m_keys.
    auto keys = std::make_unique<Keys>();
    keys->rsaKey = rsaKey();
    keys->gostSelfKey = gostKey();
    keys->rootKey = gostKey();
    keys->intermediateKey = gostKey();
    keys->leafKey = gostKey();
    if (!keys->rsaKey || !keys->gostSelfKey || !keys->rootKey || !keys->intermediateKey || !keys->leafKey) {
        m_error = QStringLiteral("keys were not made");
        return false;
    }
    keys->rsaCert = certificate(keys->rsaKey.get(), "Росреестр", true);
    keys->gostSelfCert = certificate(keys->gostSelfKey.get(), "Росреестр", true);
    keys->root = certificate(keys->rootKey.get(), "Тестовый корневой УЦ", true);
    if (keys->root) {
        keys->intermediate =
            certificate(keys->intermediateKey.get(), "Тестовый УЦ", true, keys->root.get(), keys->rootKey.get());
    }
    if (keys->intermediate) {
        keys->leaf = certificate(keys->leafKey.get(), "Тестовый подписант", false, keys->intermediate.get(),
                                 keys->intermediateKey.get());
    }
    // A leaf is made only after the root and the intermediate, so testing it covers the whole
    // chain.
    if (!keys->rsaCert || !keys->gostSelfCert || !keys->leaf) {
        m_error = QStringLiteral("certificates were not made");
        return false;
    }
    m_keys = std::move(keys);
    return true;
}

QByteArray SignatureMaker::sign(Signer signer, const QByteArray &document, int options) const
{
    if (!m_keys)
        return QByteArray();
    X509 *certificate = signer == Signer::RsaRegistry    ? m_keys->rsaCert.get()
                        : signer == Signer::GostSelfMade ? m_keys->gostSelfCert.get()
                                                         : m_keys->leaf.get();
    EVP_PKEY *key = signer == Signer::RsaRegistry    ? m_keys->rsaKey.get()
                    : signer == Signer::GostSelfMade ? m_keys->gostSelfKey.get()
                                                     : m_keys->leafKey.get();
    // The stack only borrows the intermediate: sk_X509_free below drops the stack and leaves the
    // certificate to m_keys. CMS_sign adds the signer's own certificate itself.
    STACK_OF(X509) *extra = sk_X509_new_null();
    if (signer == Signer::GostChain && !(options & WithoutIntermediate))
        sk_X509_push(extra, m_keys->intermediate.get());
    // CMS_DETACHED keeps the document out of the signature. CMS_BINARY signs its bytes as they
    // are; without it line ends would be turned into CRLF before digesting.
    unsigned flags = CMS_DETACHED | CMS_BINARY;
    if (options & NoAttributes)
        flags |= CMS_NOATTR;
    BIO *in = BIO_new_mem_buf(document.constData(), int(document.size()));
    CMS_ContentInfo *cms = CMS_sign(certificate, key, extra, in, flags);
    QByteArray der;
    if (cms) {
        BIO *out = BIO_new(BIO_s_mem());
        if (i2d_CMS_bio(out, cms)) {
            char *data = nullptr;
            // data points into the BIO, so the bytes are copied before the BIO is freed.
            const long size = BIO_get_mem_data(out, &data);
            der = QByteArray(data, int(size));
        }
        BIO_free(out);
    }
    // Empties OpenSSL's per-thread error queue, so that a failure here is not reported by a later
    // call.
    ERR_clear_error();
    CMS_ContentInfo_free(cms);
    BIO_free(in);
    sk_X509_free(extra);
    return der;
}

bool SignatureMaker::writeCa(Ca which, const QString &pemPath) const
{
    if (!m_keys)
        return false;
    switch (which) {
    case Ca::Root:
        return writePem({m_keys->root.get()}, pemPath);
    case Ca::RootAndIntermediate:
        return writePem({m_keys->root.get(), m_keys->intermediate.get()}, pemPath);
    case Ca::RsaRegistry:
        return writePem({m_keys->rsaCert.get()}, pemPath);
    }
    return false;
}

// width must be above zero, as the loop advances by it. For example, 100 bytes give 136 Base64
// characters: at width 76 that is lines of 76 and 60, at width 64 lines of 64, 64 and 8. The last
// line gets a newline too.
QByteArray SignatureMaker::wrapped(const QByteArray &der, int width, const QByteArray &newline, const QByteArray &label)
{
    const QByteArray base64 = der.toBase64();
    QByteArray text;
    if (!label.isEmpty())
        text += "-----BEGIN " + label + "-----" + newline;
    for (qsizetype i = 0; i < base64.size(); i += width)
        text += base64.mid(i, width) + newline;
    if (!label.isEmpty())
        text += "-----END " + label + "-----" + newline;
    return text;
}
