/*
 * Decides whether a detached CMS signature belongs to a document and whether its signers can be
 * confirmed. The public entry points turn a file or a byte array into a BIO and hand it to
 * verify(), which parses the signature, checks the signed attributes, streams the document through
 * digest BIOs and compares the digests. Only a signature that matches goes on to confirmSigners(),
 * which looks at algorithm, signing time and certificate chain. Results start as CannotCheck, so
 * an early return needs to add only a reason. OpenSSL's error queue is emptied along the way, to
 * keep old errors out of later calls.
 */
#include "engine/signature/SignatureVerifier.h"

#include "engine/signature/GostEngine.h"
#include "engine/signature/SignatureLocator.h"

#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <openssl/bio.h>
#include <openssl/bn.h>
#include <openssl/cms.h>
#include <openssl/err.h>
#include <openssl/x509.h>
#include <openssl/x509_vfy.h>

#include <limits>
#include <memory>
#include <utility>

namespace {

// These deleters let the many early returns below release their OpenSSL objects without cleanup
// code of their own.
struct BioFree
{
    void operator()(BIO *bio) const { BIO_free(bio); }
};
struct CmsFree
{
    void operator()(CMS_ContentInfo *cms) const { CMS_ContentInfo_free(cms); }
};
struct StoreFree
{
    void operator()(X509_STORE *store) const { X509_STORE_free(store); }
};
struct StoreCtxFree
{
    void operator()(X509_STORE_CTX *ctx) const { X509_STORE_CTX_free(ctx); }
};
// Drops a reference on each certificate as well as the stack, which is what CMS_get1_certs()
// requires of its caller.
struct CertsFree
{
    void operator()(STACK_OF(X509) * certs) const { sk_X509_pop_free(certs, X509_free); }
};
using BioPtr = std::unique_ptr<BIO, BioFree>;
using CmsPtr = std::unique_ptr<CMS_ContentInfo, CmsFree>;

// Documents are read in pieces of this size, so memory use does not grow with the document.
const int readChunk = 1024 * 1024;

// Takes the first entry of the given kind, since the search starts from -1, before the first
// position. Returns an empty string when the name has no such entry or its text cannot be
// converted. Line breaks and runs of spaces become single spaces.
QString nameEntry(const X509_NAME *name, int nid)
{
    const int index = X509_NAME_get_index_by_NID(name, nid, -1);
    if (index < 0)
        return QString();
    unsigned char *utf8 = nullptr;
    // OpenSSL allocates the buffer here, and it has to be released with OPENSSL_free() once the
    // text is copied.
    const int length = ASN1_STRING_to_UTF8(&utf8, X509_NAME_ENTRY_get_data(X509_NAME_get_entry(name, index)));
    if (length < 0)
        return QString();
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(utf8), length).simplified();
    OPENSSL_free(utf8);
    return text;
}

QDateTime toDateTime(const ASN1_TIME *time)
{
    struct tm parts = {};
    // A null time is turned away first, because ASN1_TIME_to_tm() would convert the current time
    // in its place.
    if (!time || !ASN1_TIME_to_tm(time, &parts))
        return QDateTime();
    // The tm structure counts years from 1900 and months from 0: 124, 0 and 15 become 15 January
    // 2024. The parts are in UTC already.
    return QDateTime(QDate(parts.tm_year + 1900, parts.tm_mon + 1, parts.tm_mday),
                     QTime(parts.tm_hour, parts.tm_min, parts.tm_sec), Qt::UTC);
}

// Goes through a BIGNUM because a serial number may be longer than any built-in integer. The bytes
// 0A 1F give "2591".
QString serialText(const X509 *certificate)
{
    BIGNUM *number = ASN1_INTEGER_to_BN(X509_get0_serialNumber(certificate), nullptr);
    if (!number)
        return QString();
    char *decimal = BN_bn2dec(number);
    const QString text = decimal ? QString::fromLatin1(decimal) : QString();
    OPENSSL_free(decimal);
    BN_free(number);
    return text;
}

// The time the signer states in the signed attributes. An invalid QDateTime means that there is
// none or that it is not of a time type; checkChain() then uses the current time.
QDateTime signingTime(CMS_SignerInfo *signer)
{
    const int index = CMS_signed_get_attr_by_NID(signer, NID_pkcs9_signingTime, -1);
    if (index < 0)
        return QDateTime();
    const ASN1_TYPE *value = X509_ATTRIBUTE_get0_type(CMS_signed_get_attr(signer, index), 0);
    if (!value || (value->type != V_ASN1_UTCTIME && value->type != V_ASN1_GENERALIZEDTIME))
        return QDateTime();
    // The members of this union are all pointers, and both time types share one structure, so
    // reading utctime serves a GeneralizedTime too.
    return toDateTime(value->value.utctime);
}

// Copies what the certificate says about itself. It runs before any check of the signature, so the
// fields describe the signer without confirming anything.
void fillCertificate(SignatureResult &result, X509 *certificate)
{
    const X509_NAME *subject = X509_get_subject_name(certificate);
    result.commonName = nameEntry(subject, NID_commonName);
    result.organisation = nameEntry(subject, NID_organizationName);
    result.surname = nameEntry(subject, NID_surname);
    result.givenName = nameEntry(subject, NID_givenName);
    result.serialNumber = serialText(certificate);
    result.validFrom = toDateTime(X509_get0_notBefore(certificate));
    result.validTo = toDateTime(X509_get0_notAfter(certificate));
}

// The Base64 text of a PEM block (any label) or of bare Base64, on one line
// or wrapped, without its line breaks; empty when it is neither.
QByteArray base64Text(const QByteArray &bytes)
{
    QByteArray text = bytes.trimmed();
    // The label is not looked at; the body runs from the first line break to the last "-----END".
    if (text.startsWith("-----BEGIN")) {
        const qsizetype headerEnd = text.indexOf('\n');
        const qsizetype footer = text.lastIndexOf("-----END");
        // A missing footer gives -1, which is also less than headerEnd, so this one test covers a
        // missing footer and one in the wrong place.
        if (headerEnd < 0 || footer < headerEnd)
            return QByteArray();
        // With the line break at 17 and the footer at 23, this takes the five characters from 18
        // to 22.
        text = text.mid(headerEnd + 1, footer - headerEnd - 1);
    }
    QByteArray joined;
    joined.reserve(text.size());
    for (const char c : std::as_const(text)) {
        // The strict decoding in parseSignature() would stop at a line break, so white space is
        // removed here and other characters are left for it to reject.
        if (c != '\n' && c != '\r' && c != ' ' && c != '\t')
            joined.append(c);
    }
    return joined;
}

// DER as delivered; PEM and bare Base64 as some services hand them out.
CMS_ContentInfo *parseSignature(const QByteArray &bytes)
{
    // The BIO reads from bytes without copying them, so they must outlive it. The cast to int
    // cannot overflow, as both callers of verify() limit the signature to maxSignatureBytes.
    BioPtr der(BIO_new_mem_buf(bytes.constData(), int(bytes.size())));
    // The caller owns the returned structure; verify() puts it straight into a CmsPtr.
    if (CMS_ContentInfo *cms = d2i_CMS_bio(der.get(), nullptr))
        return cms;
    const QByteArray text = base64Text(bytes);
    const auto decoded = QByteArray::fromBase64Encoding(text, QByteArray::AbortOnBase64DecodingErrors);
    // Decoding stops at the first invalid character instead of skipping it. Text of 64 characters
    // or fewer, at most 48 bytes decoded, is not tried as a signature.
    if (decoded && !decoded.decoded.isEmpty() && text.size() > 64) {
        BioPtr inner(BIO_new_mem_buf(decoded.decoded.constData(), int(decoded.decoded.size())));
        return d2i_CMS_bio(inner.get(), nullptr);
    }
    return nullptr;
}

// The algorithm of a certificate's key, named for a reader (empty when it has
// no name); gost tells whether it is GOST R 34.10-2001 or 2012, the registry's.
QString keyAlgorithm(X509 *certificate, bool *gost)
{
    ASN1_OBJECT *algorithm = nullptr;
    X509_PUBKEY_get0_param(&algorithm, nullptr, nullptr, nullptr, X509_get_X509_PUBKEY(certificate));
    const int nid = algorithm ? OBJ_obj2nid(algorithm) : NID_undef;
    *gost = nid == NID_id_GostR3410_2001 || nid == NID_id_GostR3410_2012_256 || nid == NID_id_GostR3410_2012_512;
    switch (nid) {
    case NID_id_GostR3410_2001:
        return QStringLiteral("ГОСТ Р 34.10-2001");
    case NID_id_GostR3410_2012_256:
    case NID_id_GostR3410_2012_512:
        return QStringLiteral("ГОСТ Р 34.10-2012");
    // Has a name to show but leaves gost false, so signerDoubt() still raises a doubt about it.
    case NID_id_GostR3410_94:
        return QStringLiteral("ГОСТ Р 34.10-94");
    case NID_rsaEncryption:
    case NID_rsassaPss:
        return QStringLiteral("RSA");
    case NID_X9_62_id_ecPublicKey:
        return QStringLiteral("ECDSA");
    case NID_dsa:
        return QStringLiteral("DSA");
    case NID_ED25519:
        return QStringLiteral("Ed25519");
    case NID_ED448:
        return QStringLiteral("Ed448");
    default:
        break;
    }
    // For an algorithm not listed above, OpenSSL supplies its name, or the dotted number when it
    // knows none. The text stays empty if the key names no algorithm.
    char text[128] = {};
    if (algorithm)
        OBJ_obj2txt(text, sizeof text, algorithm, 0);
    return QString::fromUtf8(text);
}

// Groups OpenSSL's codes by what they mean to the reader. A self-signed certificate counts as an
// unknown CA here: the chain ended at a root that the CA file does not hold. Other codes keep
// OpenSSL's own wording.
QString chainErrorText(int code)
{
    switch (code) {
    case X509_V_ERR_UNABLE_TO_GET_ISSUER_CERT:
    case X509_V_ERR_UNABLE_TO_GET_ISSUER_CERT_LOCALLY:
    case X509_V_ERR_SELF_SIGNED_CERT_IN_CHAIN:
    case X509_V_ERR_DEPTH_ZERO_SELF_SIGNED_CERT:
        return QStringLiteral("сертификат выдан удостоверяющим центром, которого нет в файле сертификатов УЦ");
    case X509_V_ERR_CERT_HAS_EXPIRED:
    case X509_V_ERR_CERT_NOT_YET_VALID:
        return QStringLiteral("сертификат в цепочке не действовал в момент подписания");
    case X509_V_ERR_CERT_SIGNATURE_FAILURE:
        return QStringLiteral("подпись удостоверяющего центра на сертификате неверна");
    case X509_V_ERR_INVALID_CA:
        return QStringLiteral("издатель сертификата не является удостоверяющим центром");
    default:
        return QStringLiteral("цепочка сертификатов не подтверждена (%1)")
            .arg(QString::fromUtf8(X509_verify_cert_error_string(code)));
    }
}

// Checks the signer's certificate against the CA file at the signing time
// (now when the signature carries no time); empty when it passes.
QString checkChain(const QString &caFile, CMS_ContentInfo *cms, X509 *certificate, const QDateTime &when)
{
    // A new store for each check holds the certificates of this CA file and no system ones.
    std::unique_ptr<X509_STORE, StoreFree> store(X509_STORE_new());
    if (!store || !X509_STORE_load_file(store.get(), QFile::encodeName(caFile).constData())) {
        ERR_clear_error();
        return QStringLiteral("не удалось прочитать сертификаты УЦ из «%1»").arg(caFile);
    }
    // The certificates carried by the signature may fill gaps in the chain but cannot end it; only
    // one from the store can.
    std::unique_ptr<STACK_OF(X509), CertsFree> untrusted(CMS_get1_certs(cms));
    std::unique_ptr<X509_STORE_CTX, StoreCtxFree> context(X509_STORE_CTX_new());
    if (!context || !X509_STORE_CTX_init(context.get(), store.get(), certificate, untrusted.get())) {
        ERR_clear_error();
        return QStringLiteral("не удалось проверить цепочку сертификатов");
    }
    X509_VERIFY_PARAM *param = X509_STORE_CTX_get0_param(context.get());
    // A CA that the user names is trusted as it is, root or not.
    X509_VERIFY_PARAM_set_flags(param, X509_V_FLAG_PARTIAL_CHAIN);
    // Judges the chain at the time of signing, so a certificate that has expired since then does
    // not fail for that reason.
    if (when.isValid())
        X509_VERIFY_PARAM_set_time(param, time_t(when.toSecsSinceEpoch()));
    // The result may be negative as well as 0, hence the comparison with 1 below.
    const int ok = X509_verify_cert(context.get());
    const int code = X509_STORE_CTX_get_error(context.get());
    ERR_clear_error();
    return ok == 1 ? QString() : chainErrorText(code);
}

// Why one signer is not confirmed; empty when it is. chainChecked is cleared
// when its chain was not checked or failed.
QString signerDoubt(CMS_ContentInfo *cms, CMS_SignerInfo *signer, X509 *certificate, const QString &caFile,
                    bool *chainChecked)
{
    if (!certificate) {
        *chainChecked = false;
        return QStringLiteral("в подписи нет сертификата подписавшего");
    }
    // Doubts add up, so a foreign algorithm and a failed chain are reported together. The
    // algorithm leaves chainChecked alone: an RSA signer with a good chain is not trusted, yet its
    // chain counts as checked.
    QStringList doubts;
    bool gost = false;
    const QString algorithm = keyAlgorithm(certificate, &gost);
    if (!gost) {
        doubts.append((algorithm.isEmpty() ? QStringLiteral("подписано неизвестным алгоритмом")
                                           : QStringLiteral("подписано алгоритмом ") + algorithm)
                      + QStringLiteral(", а не ГОСТ Р 34.10-2001 или 2012, как подписывает Росреестр"));
    }
    const QDateTime when = signingTime(signer);
    const QDateTime from = toDateTime(X509_get0_notBefore(certificate));
    const QDateTime to = toDateTime(X509_get0_notAfter(certificate));
    // Compared before the chain, so the reason names the signer's own certificate rather than some
    // certificate in the chain. A signature without a time skips this test.
    if (when.isValid() && from.isValid() && (when < from || when > to)) {
        doubts.append(QStringLiteral("сертификат подписавшего не действовал в момент подписания"));
        *chainChecked = false;
    } else if (caFile.isEmpty()) {
        doubts.append(QStringLiteral("файл сертификатов удостоверяющих центров не указан, цепочка сертификатов "
                                     "не проверена"));
        *chainChecked = false;
    } else {
        const QString chainError = checkChain(caFile, cms, certificate, when);
        if (!chainError.isEmpty()) {
            doubts.append(chainError);
            *chainChecked = false;
        }
    }
    return doubts.join(QStringLiteral("; "));
}

// For a signature that matches its document: Verified when every signer is
// confirmed, else NotTrusted with the reasons.
SignatureResult confirmSigners(SignatureResult result, CMS_ContentInfo *cms, const QString &caFile)
{
    STACK_OF(CMS_SignerInfo) *signers = CMS_get0_SignerInfos(cms);
    QStringList doubts;
    // Starts as true and is only ever cleared by signerDoubt(), so one signer without a checked
    // chain settles it for the whole signature.
    bool chainsChecked = true;
    for (int i = 0; i < sk_CMS_SignerInfo_num(signers); ++i) {
        X509 *certificate = nullptr;
        CMS_SignerInfo *signer = sk_CMS_SignerInfo_value(signers, i);
        // The certificate still belongs to the CMS structure and must not be freed here.
        CMS_SignerInfo_get0_algs(signer, nullptr, &certificate, nullptr, nullptr);
        const QString doubt = signerDoubt(cms, signer, certificate, caFile, &chainsChecked);
        // Two signers with the same doubt, such as a CA file that is not set, give one reason, not
        // two.
        if (!doubt.isEmpty() && !doubts.contains(doubt))
            doubts.append(doubt);
    }
    result.chainChecked = chainsChecked;
    result.status = doubts.isEmpty() ? SignatureResult::Status::Verified : SignatureResult::Status::NotTrusted;
    result.reason = doubts.join(QStringLiteral("; "));
    return result;
}

// Frees the BIOs CMS_dataInit pushed onto the document's BIO, but not that one.
void freeUpTo(BIO *chain, BIO *upTo)
{
    // BIO_pop() returns the next BIO in the chain, so each one is detached before it is freed. The
    // document's BIO stays with the BioPtr of the calling method.
    while (chain && chain != upTo) {
        BIO *next = BIO_pop(chain);
        BIO_free(chain);
        chain = next;
    }
}

} // namespace

// The CA file stays empty until it is set, and until then no signer can reach Verified.
SignatureVerifier::SignatureVerifier() : m_enginePath(GostEngine::defaultPath()) {}

SignatureResult SignatureVerifier::verifyFile(const QString &xmlPath) const
{
    return verifyFile(xmlPath, SignatureLocator::find(xmlPath));
}

SignatureResult SignatureVerifier::verifyFile(const QString &xmlPath, const QString &signaturePath) const
{
    SignatureResult result;
    if (signaturePath.isEmpty()) {
        result.status = SignatureResult::Status::NoSignature;
        result.reason = QStringLiteral("рядом с «%1» нет файла подписи (.sig)").arg(QFileInfo(xmlPath).fileName());
        return result;
    }
    result.signaturePath = signaturePath;
    result.status = SignatureResult::Status::CannotCheck;
    QFile signatureFile(signaturePath);
    if (!signatureFile.open(QIODevice::ReadOnly)) {
        result.reason = QStringLiteral("файл подписи «%1» не открывается: %2")
                            .arg(QFileInfo(signaturePath).fileName(), signatureFile.errorString());
        return result;
    }
    // Tested before reading, so an oversized file is never loaded into memory.
    if (signatureFile.size() > maxSignatureBytes) {
        result.reason = QStringLiteral("файл «%1» слишком велик для подписи").arg(QFileInfo(signaturePath).fileName());
        return result;
    }
    const QByteArray signature = signatureFile.readAll();
    // The document is opened as a stream and not read here; verify() pulls it through in chunks.
    BioPtr document(BIO_new_file(QFile::encodeName(xmlPath).constData(), "rb"));
    if (!document) {
        ERR_clear_error();
        result.reason = QStringLiteral("документ «%1» не открывается").arg(QFileInfo(xmlPath).fileName());
        return result;
    }
    SignatureResult checked = verify(document.get(), signature);
    // verify() builds a result of its own and knows no paths, so the path has to be set again.
    checked.signaturePath = signaturePath;
    return checked;
}

// BIO_new_mem_buf() takes its length as an int, so a document over 2147483647 bytes is refused
// before the cast. An empty signature gives CannotCheck here, not NoSignature, and signaturePath
// is not set.
SignatureResult SignatureVerifier::verifyData(const QByteArray &document, const QByteArray &signature) const
{
    if (signature.size() > maxSignatureBytes || document.size() > std::numeric_limits<int>::max()) {
        SignatureResult result;
        result.status = SignatureResult::Status::CannotCheck;
        result.reason = signature.size() > maxSignatureBytes
                            ? QStringLiteral("файл подписи слишком велик для подписи")
                            : QStringLiteral("документ слишком велик для проверки в памяти");
        return result;
    }
    BioPtr bio(BIO_new_mem_buf(document.constData(), int(document.size())));
    return verify(bio.get(), signature);
}

SignatureResult SignatureVerifier::verify(void *documentBio, const QByteArray &signature) const
{
    BIO *document = static_cast<BIO *>(documentBio);
    SignatureResult result;
    result.status = SignatureResult::Status::CannotCheck;
    ERR_clear_error();

    if (signature.isEmpty()) {
        result.reason = QStringLiteral("файл подписи пуст");
        return result;
    }
    // Before parsing: certificates parsed without the engine keep public keys
    // that nothing can read. Without it the certificate is still described.
    QString engineError;
    // A failure is only remembered at this point. It ends the check after the certificate has been
    // described, so the user still sees whom the signature names.
    const bool engineLoaded = GostEngine::load(m_enginePath, &engineError);
    CmsPtr cms(parseSignature(signature));
    if (!cms || OBJ_obj2nid(CMS_get0_type(cms.get())) != NID_pkcs7_signed) {
        ERR_clear_error();
        result.reason = QStringLiteral("файл подписи не является подписью CMS (PKCS #7) или повреждён");
        return result;
    }
    STACK_OF(CMS_SignerInfo) *signers = CMS_get0_SignerInfos(cms.get());
    if (sk_CMS_SignerInfo_num(signers) <= 0) {
        result.reason = QStringLiteral("в файле подписи нет ни одной подписи");
        return result;
    }
    // A signature with embedded content covers that content, which says nothing about the document
    // beside it.
    if (!CMS_is_detached(cms.get())) {
        result.reason = QStringLiteral("подпись содержит документ в себе, а не отделена от него");
        return result;
    }
    // Links each signer to its certificate among those the signature carries. Until this is done,
    // CMS_SignerInfo_get0_algs() yields no certificate. A first signer that finds none is caught
    // by the null test below.
    CMS_set1_signers_certs(cms.get(), nullptr, 0);
    ERR_clear_error();
    // The result describes the first signer only, while the checks below go through all of them.
    CMS_SignerInfo *first = sk_CMS_SignerInfo_value(signers, 0);
    X509 *certificate = nullptr;
    CMS_SignerInfo_get0_algs(first, nullptr, &certificate, nullptr, nullptr);
    result.signingTime = signingTime(first);
    if (!certificate) {
        result.reason = QStringLiteral("в подписи нет сертификата подписавшего");
        return result;
    }
    fillCertificate(result, certificate);

    if (!engineLoaded) {
        result.reason = engineError;
        return result;
    }
    // The signature over the signed attributes first: it is cheap, and a
    // failure there means a broken signature, not a changed document. A
    // signature without them signs the document's digest itself.
    bool attributes = true;
    for (int i = 0; i < sk_CMS_SignerInfo_num(signers); ++i) {
        CMS_SignerInfo *signer = sk_CMS_SignerInfo_value(signers, i);
        // The count is negative when a signer has no signed attributes. Such a signature can only
        // be checked against the document's digest, after the document has been read.
        if (CMS_signed_get_attr_count(signer) < 0) {
            attributes = false;
            continue;
        }
        if (CMS_SignerInfo_verify(signer) != 1) {
            ERR_clear_error();
            result.status = SignatureResult::Status::Mismatch;
            result.reason = QStringLiteral("подпись повреждена или не подходит к сертификату");
            return result;
        }
    }
    // Puts digest BIOs in front of the document, so that reading through the chain computes the
    // hashes.
    BIO *chain = CMS_dataInit(cms.get(), document);
    if (!chain) {
        ERR_clear_error();
        result.reason = QStringLiteral("алгоритм хэширования подписи не поддерживается");
        return result;
    }
    QByteArray buffer(readChunk, Qt::Uninitialized);
    int got = 0;
    // The bytes are thrown away, since only the digests matter. A file of 2.5 MiB takes three
    // reads and a fourth that returns 0; a negative value is an error.
    while ((got = BIO_read(chain, buffer.data(), readChunk)) > 0) {
    }
    if (got < 0) {
        freeUpTo(chain, document);
        ERR_clear_error();
        result.reason = QStringLiteral("документ не удалось прочитать");
        return result;
    }
    bool matches = true;
    // Needs the digests held in the chain, so it must run before the chain is freed. The first
    // signer that fails makes the whole signature a mismatch.
    for (int i = 0; matches && i < sk_CMS_SignerInfo_num(signers); ++i)
        matches = CMS_SignerInfo_verify_content(sk_CMS_SignerInfo_value(signers, i), chain) == 1;
    freeUpTo(chain, document);
    ERR_clear_error();
    if (!matches) {
        result.status = SignatureResult::Status::Mismatch;
        // With attributes, the signature itself has already passed, so the document must be what
        // differs. Without them the two cases cannot be told apart, and the text names both.
        result.reason = attributes ? QStringLiteral("документ изменён после подписания или подпись относится к "
                                                    "другому документу")
                                   : QStringLiteral("документ изменён после подписания, подпись относится к "
                                                    "другому документу или повреждена");
        return result;
    }
    return confirmSigners(result, cms.get(), m_caFile);
}
