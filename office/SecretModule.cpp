// The office module's calls to the desktop's keyring (SecretService.h),
// through libsecret.

#include <libsecret/secret.h>

#include "office/SecretService.h"

namespace {

// The program's own kind of item in the keyring, one for each office
// database a desk opens.
const SecretSchema* schema() {
    // The null name ends the attribute list. The other four names must stay the same as the keys
    // in attributesOf, since libsecret checks a table against its schema. SECRET_SCHEMA_NONE makes
    // the schema's name part of the match, so a changed name would no longer find passwords
    // already kept.
    static const SecretSchema kSchema = {"pt.kelmaro.Ortavel.BaseDadosEscritorio",
                                         SECRET_SCHEMA_NONE,
                                         {{"servidor", SECRET_SCHEMA_ATTRIBUTE_STRING},
                                          {"porta", SECRET_SCHEMA_ATTRIBUTE_STRING},
                                          {"base", SECRET_SCHEMA_ATTRIBUTE_STRING},
                                          {"utilizador", SECRET_SCHEMA_ATTRIBUTE_STRING},
                                          {nullptr, SECRET_SCHEMA_ATTRIBUTE_STRING}},
                                         0,
                                         nullptr,
                                         nullptr,
                                         nullptr,
                                         nullptr,
                                         nullptr,
                                         nullptr,
                                         nullptr};
    return &kSchema;
}

// The table borrows its keys and values: g_hash_table_new is given no functions to free them, and
// the casts only suit its signature. The texts of where must outlive the table, which the caller
// unrefs.
GHashTable* attributesOf(const char* const where[4]) {
    GHashTable* attributes = g_hash_table_new(g_str_hash, g_str_equal);
    g_hash_table_insert(attributes, const_cast<char*>("servidor"), const_cast<char*>(where[0]));
    g_hash_table_insert(attributes, const_cast<char*>("porta"), const_cast<char*>(where[1]));
    g_hash_table_insert(attributes, const_cast<char*>("base"), const_cast<char*>(where[2]));
    g_hash_table_insert(attributes, const_cast<char*>("utilizador"), const_cast<char*>(where[3]));
    return attributes;
}

// Copies the message before freeing the error that owns it. The copy is the caller's, for
// freeText.
int failed(GError* error, char** why) {
    *why = g_strdup(error->message);
    g_error_free(error);
    return -1;
}

// A password already kept under the same four attributes is replaced, not doubled.
int keep(const char* const where[4], const char* label, const char* password, char** why) {
    GHashTable* attributes = attributesOf(where);
    GError* error = nullptr;
    const gboolean kept = secret_password_storev_sync(
        schema(), attributes, SECRET_COLLECTION_DEFAULT, label, password, nullptr, &error);
    g_hash_table_unref(attributes);
    if (error != nullptr) {
        return failed(error, why);
    }
    // A refusal without a GError still needs words, as -1 promises the caller a text in *why.
    if (!kept) {
        *why = g_strdup("not kept");
        return -1;
    }
    return 1;
}

int find(const char* const where[4], char** password, char** why) {
    GHashTable* attributes = attributesOf(where);
    GError* error = nullptr;
    *password = secret_password_lookupv_sync(schema(), attributes, nullptr, &error);
    g_hash_table_unref(attributes);
    if (error != nullptr) {
        return failed(error, why);
    }
    // Null without an error means that no item matched, which is no failure.
    return *password != nullptr ? 1 : 0;
}

int forget(const char* const where[4], char** why) {
    GHashTable* attributes = attributesOf(where);
    GError* error = nullptr;
    const gboolean forgotten = secret_password_clearv_sync(schema(), attributes, nullptr, &error);
    g_hash_table_unref(attributes);
    if (error != nullptr) {
        return failed(error, why);
    }
    // False without an error means there was nothing to remove.
    return forgotten ? 1 : 0;
}

// The texts come from g_strdup, so g_free must release them, not the caller's own allocator.
void freeText(char* text) {
    g_free(text);
}

const office::SecretService kSecretService = {
    .keep = keep,
    .find = find,
    .forget = forget,
    .freePassword = secret_password_free,
    .freeText = freeText,
};

}  // namespace

// C linkage keeps the exported name unmangled, equal to SecretService::kFactory.
extern "C" __attribute__((visibility("default"))) const office::SecretService*
ortavel_office_secret_service() {
    return &kSecretService;
}
