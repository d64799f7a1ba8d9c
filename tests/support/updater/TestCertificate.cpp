#include "TestCertificate.h"

#include <QSslConfiguration>

namespace {

const char kCertificate[] = R"(-----BEGIN CERTIFICATE-----
MIIBczCCARigAwIBAgIBATAKBggqhkjOPQQDAjAUMRIwEAYDVQQDDAkxMjcuMC4w
LjEwIBcNMDAwMTAxMDAwMDAwWhgPMjA5OTEyMzEyMzU5NTlaMBQxEjAQBgNVBAMM
CTEyNy4wLjAuMTBZMBMGByqGSM49AgEGCCqGSM49AwEHA0IABDk8+DbmFZuuJ8Ag
9UP+VhKExPGcUQIeARcpnpG1g3qMKduDFuJLWsEQFTXpTCgYEYnQDKzuPs9U9oQj
7i3tg1ijWTBXMA8GA1UdEwEB/wQFMAMBAf8wJQYDVR0RBB4wHIcEfwAAAYIJbG9j
YWxob3N0ggkxMjcuMC4wLjEwHQYDVR0OBBYEFA6wsEpxjiec9UXt/cjCLYTdEpyj
MAoGCCqGSM49BAMCA0kAMEYCIQClQxTQN5EqsGWzj9skmgwlUGjUqKmsqCqH3o5h
eni/nAIhANdNZkQ30IBMrO1uTC31ksqWUuUE1mBZkpbacHJALR55
-----END CERTIFICATE-----
)";

const char kPrivateKey[] = R"(-----BEGIN PRIVATE KEY-----
MIGHAgEAMBMGByqGSM49AgEGCCqGSM49AwEHBG0wawIBAQQgPQWxpoglqJ32aShg
nayXerjM6BRcGDleCA1ev/gJxP2hRANCAAQ5PPg25hWbrifAIPVD/lYShMTxnFEC
HgEXKZ6RtYN6jCnbgxbiS1rBEBU16UwoGBGJ0Ays7j7PVPaEI+4t7YNY
-----END PRIVATE KEY-----
)";

} // namespace

namespace TestCertificate {

QSslCertificate certificate()
{
    return QSslCertificate(QByteArray(kCertificate), QSsl::Pem);
}

QSslKey privateKey()
{
    return QSslKey(QByteArray(kPrivateKey), QSsl::Ec, QSsl::Pem);
}

void trustTestCertificate()
{
    QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
    const QSslCertificate test = certificate();
    QList<QSslCertificate> authorities = configuration.caCertificates();
    if (authorities.contains(test))
        return;
    authorities << test;
    configuration.setCaCertificates(authorities);
    QSslConfiguration::setDefaultConfiguration(configuration);
}

} // namespace TestCertificate
