/*
 * Makes the Android implementation the shared service and links clients to their service.
 */
#include "host/platform/SdkService.h"

#include "host/platform/SdkClient.h"
#include "host/platform/SdkServiceAndroidImpl.h"

SdkService* SdkService::shared() {
    return SdkServiceAndroidImpl::shared();
}

// Implementations need this helper because SdkClient befriends SdkService alone, and friendship
// does not pass to derived classes.
void SdkService::tellClient(SdkClient* client, SdkService* service) {
    client->m_service = service;
}
