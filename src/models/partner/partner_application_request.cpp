/*
 * Builds the JSON body of a new partner application with its keys in a set order.
 */
#include "partner_application_request.h"

namespace nestvale {

json::Object PartnerApplicationRequest::toJson() const
{
    json::Object o{{"type", type},
                   {"tenure", tenure},
                   {"resources", json::Array::of(resources, &ResourcePutRequest::toJson)},
                   {"description", description}};
    // An unset reference leaves the key out; a set but empty one is still sent.
    if (reference) o.insert("reference", *reference);
    o.insert("sourceCategory", sourceCategory);
    return o;
}

} // namespace nestvale
