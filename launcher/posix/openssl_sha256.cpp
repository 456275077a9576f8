/*
 * Computes a SHA-256 digest with OpenSSL's EVP calls on one context that lives as long as the
 * object. Begin resets it, Update feeds it bytes, and Finish succeeds only with a full 32-byte
 * digest.
 */
#include <openssl/evp.h>

#include "posix/posix_services.h"

namespace launcher::posix {

OpenSslSha256::OpenSslSha256() : ctx_(EVP_MD_CTX_new()) {}
OpenSslSha256::~OpenSslSha256() { EVP_MD_CTX_free(static_cast<EVP_MD_CTX*>(ctx_)); }

bool OpenSslSha256::Begin() {
  return ctx_ && EVP_DigestInit_ex(static_cast<EVP_MD_CTX*>(ctx_), EVP_sha256(), nullptr) == 1;
}

void OpenSslSha256::Update(const void* data, size_t size) {
  EVP_DigestUpdate(static_cast<EVP_MD_CTX*>(ctx_), data, size);
}

bool OpenSslSha256::Finish(std::array<uint8_t, 32>& digest) {
  unsigned int n = 0;
  return EVP_DigestFinal_ex(static_cast<EVP_MD_CTX*>(ctx_), digest.data(), &n) == 1 && n == 32;
}

}  // namespace launcher::posix
