/*
 * Builds, edits and frees the in-memory model of a clip, a PackageDefinitions that owns its
 * packages, comments and locators down to their strings. The create functions allocate zeroed
 * memory and copy the texts they are given, so callers keep ownership of their arguments. Lists
 * own their elements through the free function set at initialisation, and elements pass to a list
 * by append_owned or insert_locator. Functions returning int give 1 for success and 0 for failure.
 * create_package_definitions has to run first, and free_package_definitions releases the whole
 * tree.
 */
#include "avid_mxf/package_definitions.h"

#include <cstdlib>
#include <cstring>

#include "avid_mxf/mxf/mxf_logging.h"

namespace {

// A malloc'ed copy of text, or null (logged) when memory runs out.
char* copy_string(const char* text)
{
    size_t size = strlen(text) + 1;
    char* copy = (char*)malloc(size);
    if (copy == NULL) {
        mxf_log_error("'%s' failed, in %s:%d\n", "malloc(strlen(text) + 1)", __FILE__, __LINE__);
        return NULL;
    }
    memcpy(copy, text, size);
    return copy;
}

// Copies an optional text into *target; a null text leaves *target null.
int copy_optional_string(const char* text, char** target)
{
    *target = NULL;
    if (text == NULL)
        return 1;
    *target = copy_string(text);
    return *target != NULL;
}

// Appends to a list that owns its elements; on failure the element is freed through the list's
// free function.
int append_owned(MXFList* list, void* data)
{
    // Callers must not touch data after a 0 return, since it has been freed by then; after a 1 the
    // list frees it.
    if (mxf_append_list_element(list, data))
        return 1;
    MXF_CHECK_LOG(mxf_append_list_element(list, data));
    list->freeFunc(data);
    return 0;
}

// Accepts a package that is only partly built, because calloc left its unset strings null and free
// ignores null. The track list must have been initialised, since clearing it calls the list's free
// function for the tracks.
void free_package(Package** package)
{
    if (*package == NULL)
        return;
    free((*package)->name);
    mxf_clear_list(&(*package)->tracks);
    free((*package)->filename);
    free(*package);
    *package = NULL;
}

int create_package(const mxfUMID* uid, const char* name, const mxfTimestamp* creationDate, Package** package)
{
    Package* newPackage;

    CHK_ORET((newPackage = (Package*)calloc(1, sizeof(Package))) != NULL);
    // Comes before the first step that can jump to fail, because free_package clears this list.
    mxf_initialise_list(&newPackage->tracks, free_track_in_list);
    newPackage->uid = *uid;
    newPackage->creationDate = *creationDate;
    CHK_OFAIL(copy_optional_string(name, &newPackage->name));

    *package = newPackage;
    return 1;

fail:
    free_package(&newPackage);
    return 0;
}

// Replaces the package in *slot by a new one; the replaced package is freed.
int replace_package(Package** slot, const mxfUMID* uid, const char* name, const mxfTimestamp* creationDate)
{
    Package* newPackage;

    // The new package is complete before the old one is released, so a failure leaves *slot
    // unchanged. An empty slot works too, as free_package returns at once on null.
    CHK_ORET(create_package(uid, name, creationDate, &newPackage));
    free_package(slot);
    *slot = newPackage;
    return 1;
}

void free_user_comment(UserComment** comment)
{
    if (*comment == NULL)
        return;
    free((*comment)->name);
    free((*comment)->value);
    free(*comment);
    *comment = NULL;
}

// Both name and value must be non-null, as copy_string measures them with strlen. If the second
// copy fails, the cleanup releases the first, and the still null value is harmless to free.
int create_user_comment(const char* name, const char* value, UserComment** comment)
{
    UserComment* newComment;

    CHK_ORET((newComment = (UserComment*)calloc(1, sizeof(UserComment))) != NULL);
    CHK_OFAIL((newComment->name = copy_string(name)) != NULL);
    CHK_OFAIL((newComment->value = copy_string(value)) != NULL);

    *comment = newComment;
    return 1;

fail:
    free_user_comment(&newComment);
    return 0;
}

void free_locator(Locator** locator)
{
    if (*locator == NULL)
        return;
    free((*locator)->comment);
    free(*locator);
    *locator = NULL;
}

int create_locator(int64_t position, const char* comment, int color, Locator** locator)
{
    Locator* newLocator;

    CHK_ORET((newLocator = (Locator*)calloc(1, sizeof(Locator))) != NULL);
    newLocator->position = position;
    newLocator->color = color;
    CHK_OFAIL(copy_optional_string(comment, &newLocator->comment));

    *locator = newLocator;
    return 1;

fail:
    free_locator(&newLocator);
    return 0;
}

// Inserts the locator before the first one with a greater position. The order is built in a
// new list first, so that a failed append leaves the model's list as it was.
int insert_locator(MXFList* locators, Locator* locator)
{
    MXFList reordered;
    MXFListIterator iter;
    int inserted = 0;

    // No free function here, so clearing this list on failure drops only its links; the old
    // locators still belong to the model's list and the new one to the caller.
    mxf_initialise_list(&reordered, NULL);
    mxf_initialise_list_iter(&iter, locators);
    while (mxf_next_list_iter_element(&iter)) {
        Locator* existing = (Locator*)mxf_get_iter_element(&iter);
        // The strict comparison puts a new locator behind those of equal position: adding 20 to
        // 10, 20, 30 gives 10, 20, new 20, 30. The inserted flag stops later, greater positions
        // from adding it again.
        if (!inserted && existing->position > locator->position) {
            CHK_OFAIL(mxf_append_list_element(&reordered, locator));
            inserted = 1;
        }
        CHK_OFAIL(mxf_append_list_element(&reordered, existing));
    }
    if (!inserted)
        CHK_OFAIL(mxf_append_list_element(&reordered, locator));

    // Drop the old list's links without freeing the locators they hold.
    locators->freeFunc = NULL;
    mxf_clear_list(locators);
    // The free function is set before the struct copy, so the model's list owns its locators
    // again. reordered itself must not be cleared after that, because both structs refer to the
    // same elements.
    reordered.freeFunc = free_locator_in_list;
    *locators = reordered;
    return 1;

fail:
    mxf_clear_list(&reordered);
    return 0;
}

}  // namespace

void free_package_in_list(void* data)
{
    Package* package = (Package*)data;
    free_package(&package);
}

void free_track_in_list(void* data)
{
    Track* track = (Track*)data;
    if (track == NULL)
        return;
    free(track->name);
    free(track);
}

void free_tagged_value_in_list(void* data)
{
    UserComment* comment = (UserComment*)data;
    free_user_comment(&comment);
}

void free_locator_in_list(void* data)
{
    Locator* locator = (Locator*)data;
    free_locator(&locator);
}

// calloc leaves both single packages null, which replace_package and free_package_definitions take
// as absent. The three lists get their free functions here, before anything can be appended.
int create_package_definitions(PackageDefinitions** definitions, const mxfRational* locatorEditRate)
{
    PackageDefinitions* newDefinitions;

    CHK_ORET((newDefinitions = (PackageDefinitions*)calloc(1, sizeof(PackageDefinitions))) != NULL);
    mxf_initialise_list(&newDefinitions->fileSourcePackages, free_package_in_list);
    mxf_initialise_list(&newDefinitions->userComments, free_tagged_value_in_list);
    mxf_initialise_list(&newDefinitions->locators, free_locator_in_list);
    newDefinitions->locatorEditRate = *locatorEditRate;

    *definitions = newDefinitions;
    return 1;
}

// Accepts a null model, so cleanup code can call it whether or not creation succeeded, and sets
// the pointer to null so that a second call does nothing.
void free_package_definitions(PackageDefinitions** definitions)
{
    if (*definitions == NULL)
        return;
    free_package(&(*definitions)->materialPackage);
    mxf_clear_list(&(*definitions)->fileSourcePackages);
    mxf_clear_list(&(*definitions)->userComments);
    mxf_clear_list(&(*definitions)->locators);
    free_package(&(*definitions)->tapeSourcePackage);
    free(*definitions);
    *definitions = NULL;
}

// Zero is a valid value for the four fields set after the memset, so they get markers outside
// their ranges: -256 lies below -128, and -1 below 0. The other fields simply start at zero.
void init_essence_info(EssenceInfo* essenceInfo)
{
    memset(essenceInfo, 0, sizeof(*essenceInfo));
    essenceInfo->locked = -1;
    essenceInfo->audioRefLevel = -256;
    essenceInfo->dialNorm = -256;
    essenceInfo->sequenceOffset = -1;
}

int create_material_package(PackageDefinitions* definitions, const mxfUMID* uid, const char* name,
                            const mxfTimestamp* creationDate)
{
    CHK_ORET(replace_package(&definitions->materialPackage, uid, name, creationDate));
    return 1;
}

int create_tape_source_package(PackageDefinitions* definitions, const mxfUMID* uid, const char* name,
                               const mxfTimestamp* creationDate)
{
    CHK_ORET(replace_package(&definitions->tapeSourcePackage, uid, name, creationDate));
    return 1;
}

int create_file_source_package(PackageDefinitions* definitions, const mxfUMID* uid, const char* name,
                               const mxfTimestamp* creationDate, const char* filename, int essenceType,
                               const EssenceInfo* essenceInfo, Package** filePackage)
{
    Package* newPackage = NULL;

    if (filename == NULL) {
        mxf_log_error("File source package filename is null, in %s:%d\n", __FILE__, __LINE__);
        return 0;
    }

    CHK_ORET(create_package(uid, name, creationDate, &newPackage));
    CHK_ORET(append_owned(&definitions->fileSourcePackages, newPackage));

    // From here on the list owns the package: a failure leaves it there for the model to free.
    CHK_ORET((newPackage->filename = copy_string(filename)) != NULL);
    newPackage->essenceType = essenceType;
    newPackage->essenceInfo = *essenceInfo;

    *filePackage = newPackage;
    return 1;
}

// Searches by exact, case-sensitive name and then updates, removes or appends, which keeps names
// unique. An update keeps the comment's place in the list.
int set_user_comment(PackageDefinitions* definitions, const char* name, const char* value)
{
    MXFListIterator iter;
    UserComment* comment;

    CHK_ORET(name != NULL);

    mxf_initialise_list_iter(&iter, &definitions->userComments);
    while (mxf_next_list_iter_element(&iter)) {
        comment = (UserComment*)mxf_get_iter_element(&iter);
        if (strcmp(comment->name, name) != 0)
            continue;

        if (value == NULL) {
            // Unlinks the comment before its memory goes, and the return below leaves the loop, so
            // the iterator is not used after the change.
            mxf_remove_list_element(&definitions->userComments, comment);
            free_user_comment(&comment);
        } else {
            char* newValue;
            // Copies first and frees the old value second, so running out of memory keeps the old
            // value.
            CHK_ORET((newValue = copy_string(value)) != NULL);
            free(comment->value);
            comment->value = newValue;
        }
        return 1;
    }

    if (value == NULL)
        return 1;

    CHK_ORET(create_user_comment(name, value, &comment));
    CHK_ORET(append_owned(&definitions->userComments, comment));
    return 1;
}

void clear_user_comments(PackageDefinitions* definitions)
{
    mxf_clear_list(&definitions->userComments);
}

int add_locator(PackageDefinitions* definitions, int64_t position, const char* comment, int color)
{
    Locator* locator;

    if (mxf_get_list_length(&definitions->locators) >= MAX_LOCATORS)
        return 1;

    CHK_ORET(create_locator(position, comment, color, &locator));
    if (!insert_locator(&definitions->locators, locator)) {
        MXF_CHECK_LOG(insert_locator(&definitions->locators, locator));
        free_locator(&locator);
        return 0;
    }
    return 1;
}

void clear_locators(PackageDefinitions* definitions)
{
    mxf_clear_list(&definitions->locators);
}

// Appends the track to the package, which then owns it; *track is a borrowed pointer that lasts
// only as long as the package's track list. The edit rate and UMID are copied.
int create_track(Package* package, uint32_t id, uint32_t number, const char* name, int isPicture,
                 const mxfRational* editRate, const mxfUMID* sourcePackageUID, uint32_t sourceTrackID,
                 int64_t startPosition, int64_t length, int64_t origin, Track** track)
{
    Track* newTrack;

    CHK_ORET((newTrack = (Track*)calloc(1, sizeof(Track))) != NULL);
    if (!copy_optional_string(name, &newTrack->name)) {
        MXF_CHECK_LOG(copy_optional_string(name, &newTrack->name));
        free(newTrack);
        return 0;
    }
    newTrack->id = id;
    newTrack->number = number;
    newTrack->isPicture = isPicture;
    newTrack->editRate = *editRate;
    newTrack->sourcePackageUID = *sourcePackageUID;
    newTrack->sourceTrackID = sourceTrackID;
    newTrack->startPosition = startPosition;
    newTrack->length = length;
    newTrack->origin = origin;

    CHK_ORET(append_owned(&package->tracks, newTrack));
    *track = newTrack;
    return 1;
}

// Looks in order of creation and passes over audio packages and those whose numerator is 0. With
// audio, picture 0:0 and picture 16:9, the result is 16:9. It returns 1 in either case, as the
// default covers an empty list.
int get_image_aspect_ratio(PackageDefinitions* definitions, const mxfRational* defaultImageAspectRatio,
                           mxfRational* imageAspectRatio)
{
    MXFListIterator iter;

    mxf_initialise_list_iter(&iter, &definitions->fileSourcePackages);
    while (mxf_next_list_iter_element(&iter)) {
        const Package* package = (const Package*)mxf_get_iter_element(&iter);
        if (package->essenceType == PCM_AUDIO || package->essenceInfo.imageAspectRatio.numerator == 0)
            continue;
        *imageAspectRatio = package->essenceInfo.imageAspectRatio;
        return 1;
    }
    *imageAspectRatio = *defaultImageAspectRatio;
    return 1;
}
