#pragma once

namespace office {

// The calls to the desktop's keyring (the Secret Service, through
// libsecret) that the office module hands over, as it hands over libpq's
// (LibPq.h): the program starts without libsecret and loads it with the
// module. A password is kept under the office database it opens: its
// server, port, database and user, the four texts of where[] in that
// order, in UTF-8.
//
// Each call waits for the keyring's answer and returns 1 when done (found,
// for find), 0 when there was nothing to find or forget, and -1 when there
// is no keyring or it refused: *why is then its words, to be freed with
// freeText.
struct SecretService {
    int (*keep)(const char* const where[4], const char* label, const char* password, char** why);
    // *password, when found, is freed with freePassword, which wipes it.
    int (*find)(const char* const where[4], char** password, char** why);
    int (*forget)(const char* const where[4], char** why);
    void (*freePassword)(char* password);
    void (*freeText)(char* text);

    // The function that hands them over, which the office module exports:
    // const SecretService* ortavel_office_secret_service().
    static constexpr char kFactory[] = "ortavel_office_secret_service";
};

}  // namespace office
