/*
 * Supplies the signature tests with sample documents, file reading and writing, and certificates
 * in PEM form. A certificate is either taken out of a real signature or made new with a fresh key.
 * Failures come back as false or as empty bytes, so callers have to check the results.
 */
#include "SignatureFixture.h"

#include <QFile>
#include <QFileInfo>

#include <openssl/bio.h>
#include <openssl/pem.h>
#include <openssl/cms.h>
#include <openssl/evp.h>
#include <openssl/x509.h>

namespace {

// The folder comes from the build as a string literal and is joined with the slash at compile
// time.
QString realData(const char *relative)
{
    return QStringLiteral(NORVALIS_REALDATA_DIR "/") + QLatin1String(relative);
}

bool writePem(X509 *certificate, const QString &path)
{
    BIO *out = BIO_new_file(QFile::encodeName(path).constData(), "w");
    const bool ok = out && PEM_write_bio_X509(out, certificate);
    // BIO_free accepts null, so a file that could not be opened needs no branch of its own.
    BIO_free(out);
    return ok;
}

} // namespace

QString SignatureFixture::realXml()
{
    return realData("gbezyuk__rosreestr-xml/standalone_script/data-samples/doc14350111.xml");
}

QString SignatureFixture::realSignature()
{
    return realData("gbezyuk__rosreestr-xml/standalone_script/data-samples/doc14350111_xml.sig");
}

QString SignatureFixture::otherXml()
{
    return realData("gbezyuk__rosreestr-xml/standalone_script/data-samples/doc14347518.xml");
}

QString SignatureFixture::realZip()
{
    return realData("EgorTuryshev__Xml2Shape/samples/zip_stock_xml_samples/11190801017.zip");
}

// Covers the two documents and the signature, not the zip.
bool SignatureFixture::realDataPresent()
{
    return QFileInfo::exists(realXml()) && QFileInfo::exists(realSignature()) && QFileInfo::exists(otherXml());
}

// Gives empty bytes for a file that cannot be opened as well as for an empty one.
QByteArray SignatureFixture::read(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool SignatureFixture::write(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

bool SignatureFixture::writeCertificate(const QByteArray &signature, Certificate which, const QString &pemPath)
{
    // The BIO reads the caller's bytes in place, so they must stay alive until the parsing is
    // done.
    BIO *in = BIO_new_mem_buf(signature.constData(), int(signature.size()));
    CMS_ContentInfo *cms = d2i_CMS_bio(in, nullptr);
    BIO_free(in);
    if (!cms)
        return false;
    // This stack holds its own references, hence sk_X509_pop_free below. With no certificates it
    // may be null; the count is then -1 and the loop does not run.
    STACK_OF(X509) *certificates = CMS_get1_certs(cms);
    bool written = false;
    for (int i = 0; !written && i < sk_X509_num(certificates); ++i) {
        X509 *certificate = sk_X509_value(certificates, i);
        // Judged by equal subject and issuer names alone. The first certificate of the wanted kind
        // is written and ends the loop.
        const bool selfSigned =
            X509_NAME_cmp(X509_get_subject_name(certificate), X509_get_issuer_name(certificate)) == 0;
        if (selfSigned == (which == Certificate::SelfSigned))
            written = writePem(certificate, pemPath);
    }
    sk_X509_pop_free(certificates, X509_free);
    CMS_ContentInfo_free(cms);
    return written;
}

bool SignatureFixture::writeUnrelatedCertificate(const QString &pemPath)
{
    EVP_PKEY *key = EVP_EC_gen("P-256");
    X509 *certificate = X509_new();
    bool ok = key && certificate;
    if (ok) {
        // The field counts from zero, so 2 means X.509 version 3.
        X509_set_version(certificate, 2);
        ASN1_INTEGER_set(X509_get_serialNumber(certificate), 1);
        X509_gmtime_adj(X509_getm_notBefore(certificate), -20L * 365 * 24 * 3600);
        X509_gmtime_adj(X509_getm_notAfter(certificate), 20L * 365 * 24 * 3600);
        // The name belongs to the certificate: adding to it changes the subject directly, and it
        // must not be freed here.
        X509_NAME *name = X509_get_subject_name(certificate);
        X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char *>("Test CA"), -1, -1,
                                   0);
        X509_set_issuer_name(certificate, name);
        X509_set_pubkey(certificate, key);
        // Signing comes last because the signature covers the fields set above.
        ok = X509_sign(certificate, key, EVP_sha256()) > 0 && writePem(certificate, pemPath);
    }
    X509_free(certificate);
    EVP_PKEY_free(key);
    return ok;
}
