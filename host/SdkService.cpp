/*
 * Maps the shared service to its Android implementation and sets the service pointer inside a
 * client.
 */
#include "host/SdkService.h"

#include "host/SdkClient.h"
#include "host/SdkServiceAndroidImpl.h"

SdkService* SdkService::shared() {
    return SdkServiceAndroidImpl::shared();
}

void SdkService::tellClient(SdkClient* client, SdkService* service) {
    client->m_service = service;
}
