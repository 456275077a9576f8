/*
 * Computes a SHA-256 digest with Windows CNG. Begin opens a fresh provider and hash, Update feeds
 * the hash, and Finish writes the 32 bytes and releases both, so each digest needs its own Begin.
 */
#include <windows.h>
#include <bcrypt.h>

#include "win32/win_services.h"

namespace launcher::win32 {

CngSha256::~CngSha256() { Close(); }

void CngSha256::Close() {
  // The hash goes before the provider it was made from; the nulls below make a second Close do
  // nothing.
  if (hash_) BCryptDestroyHash(static_cast<BCRYPT_HASH_HANDLE>(hash_));
  if (alg_) BCryptCloseAlgorithmProvider(static_cast<BCRYPT_ALG_HANDLE>(alg_), 0);
  hash_ = nullptr;
  alg_ = nullptr;
}

bool CngSha256::Begin() {
  Close();
  BCRYPT_ALG_HANDLE alg = nullptr;
  // NTSTATUS values below zero are failures.
  if (BCryptOpenAlgorithmProvider(&alg, BCRYPT_SHA256_ALGORITHM, nullptr, 0) < 0) return false;
  alg_ = alg;
  BCRYPT_HASH_HANDLE hash = nullptr;
  if (BCryptCreateHash(alg, &hash, nullptr, 0, nullptr, 0, 0) < 0) {
    Close();
    return false;
  }
  hash_ = hash;
  return true;
}

void CngSha256::Update(const void* data, size_t size) {
  if (hash_ && size > 0) {
    BCryptHashData(static_cast<BCRYPT_HASH_HANDLE>(hash_),
                   static_cast<PUCHAR>(const_cast<void*>(data)), static_cast<ULONG>(size), 0);
  }
}

bool CngSha256::Finish(std::array<uint8_t, 32>& digest) {
  bool ok =
      hash_ && BCryptFinishHash(static_cast<BCRYPT_HASH_HANDLE>(hash_), digest.data(), 32, 0) >= 0;
  Close();
  return ok;
}

}  // namespace launcher::win32
