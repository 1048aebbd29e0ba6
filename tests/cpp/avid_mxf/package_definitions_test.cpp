/*
 * Checks the in-memory description of a clip, meaning its material, tape and file packages with
 * their tracks, user comments and locators, without writing an MXF file. The fixture creates an
 * empty model before each of its tests and frees it afterwards, and the model owns what the
 * create, set and add calls put into it. Tests change the model through those calls and then look
 * directly at its fields and lists. A return of 1 means success and 0 failure, and some failure
 * tests also capture the log to check the message.
 */
#include "avid_mxf/package_definitions.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "avid_mxf/mxf/mxf_utils.h"
#include "tests/cpp/avid_mxf/captured_mxf_log.h"

namespace {

const mxfRational rate25 = {25, 1};
const mxfTimestamp date = {2026, 12, 31, 12, 0, 0, 0};

// Gives UMIDs that differ only in their last byte, enough to tell one package from another.
mxfUMID umid_with(uint8_t last)
{
    mxfUMID umid = g_Null_UMID;
    umid.octet31 = last;
    return umid;
}

struct model_fixture : ::testing::Test {
    PackageDefinitions* model = nullptr;
    // If creation fails, the ASSERT keeps the test body from running. TearDown still runs, which
    // is fine because freeing a null model is allowed.
    void SetUp() override { ASSERT_EQ(create_package_definitions(&model, &rate25), 1); }
    void TearDown() override { free_package_definitions(&model); }

    template <class T>
    std::vector<T*> elements(MXFList* list)
    {
        // Copies the element pointers in list order. The objects still belong to the list, so the
        // pointers must not be used after a clear, a removal or the end of the model. The cast is
        // unchecked, so T has to match what the list holds.
        std::vector<T*> all;
        MXFListIterator iter;
        mxf_initialise_list_iter(&iter, list);
        while (mxf_next_list_iter_element(&iter)) all.push_back((T*)mxf_get_iter_element(&iter));
        return all;
    }
    // Adds a file package in which only the type and the aspect ratio vary. The result belongs to
    // the model, and it stays null if creation fails.
    Package* add_file_package(int type, mxfRational aspect)
    {
        EssenceInfo info;
        init_essence_info(&info);
        info.imageAspectRatio = aspect;
        Package* package = nullptr;
        EXPECT_EQ(create_file_source_package(model, &g_Null_UMID, "", &date, "clip_v1.mxf", type, &info, &package), 1);
        return package;
    }
};

TEST_F(model_fixture, new_model_is_empty_with_the_locator_rate)
{
    EXPECT_EQ(model->materialPackage, nullptr);
    EXPECT_EQ(model->tapeSourcePackage, nullptr);
    EXPECT_EQ(mxf_get_list_length(&model->fileSourcePackages), 0);
    EXPECT_EQ(mxf_get_list_length(&model->userComments), 0);
    EXPECT_EQ(mxf_get_list_length(&model->locators), 0);
    EXPECT_EQ(model->locatorEditRate.numerator, 25);
    EXPECT_EQ(model->locatorEditRate.denominator, 1);
}

TEST(package_definitions, free_sets_the_handle_to_null_and_ignores_null)
{
    PackageDefinitions* model = nullptr;
    free_package_definitions(&model);
    EXPECT_EQ(model, nullptr);
    ASSERT_EQ(create_package_definitions(&model, &rate25), 1);
    free_package_definitions(&model);
    EXPECT_EQ(model, nullptr);
}

TEST(package_definitions, init_essence_info_sets_the_sentinels)
{
    EssenceInfo info;
    // Filling the struct with 0x5a first means that a zero found below was really written by
    // init_essence_info and was not there by chance.
    memset(&info, 0x5a, sizeof(info));
    init_essence_info(&info);
    EXPECT_EQ(info.locked, -1);
    EXPECT_EQ(info.audioRefLevel, -256);
    EXPECT_EQ(info.dialNorm, -256);
    EXPECT_EQ(info.sequenceOffset, -1);
    EXPECT_EQ(info.imageAspectRatio.numerator, 0);
    EXPECT_EQ(info.imageAspectRatio.denominator, 0);
    EXPECT_EQ(info.mjpegResolution, 0);
    EXPECT_EQ(info.imxFrameSize, 0u);
    EXPECT_EQ(info.pcmBitsPerSample, 0u);
    EXPECT_EQ(info.inputHeight, 0u);
}

TEST(package_definitions, picture_types_are_all_but_pcm)
{
    // The loop relies on the essence types being consecutive values with PCM_AUDIO as the last. A
    // type added after it would not be covered.
    for (int type = AVID_MJPEG; type <= PCM_AUDIO; ++type)
        EXPECT_EQ(IS_PICTURE(type), type != PCM_AUDIO ? 1 : 0) << "type " << type;
}

TEST_F(model_fixture, packages_copy_their_values_and_texts)
{
    std::string name = "clip";
    mxfUMID uid = umid_with(7);
    ASSERT_EQ(create_material_package(model, &uid, name.c_str(), &date), 1);
    // Changing the caller's buffer after the call shows that the package has its own copy. If it
    // had kept the pointer, the name would now read Xlip.
    name[0] = 'X';
    ASSERT_NE(model->materialPackage, nullptr);
    EXPECT_STREQ(model->materialPackage->name, "clip");
    EXPECT_EQ(mxf_equals_umid(&model->materialPackage->uid, &uid), 1);
    EXPECT_EQ(model->materialPackage->creationDate.year, 2026);
    EXPECT_EQ(model->materialPackage->filename, nullptr);

    // A null name stays null, whereas the empty name of the file package below stays an empty
    // string. The two are kept apart.
    ASSERT_EQ(create_tape_source_package(model, &uid, nullptr, &date), 1);
    EXPECT_EQ(model->tapeSourcePackage->name, nullptr);

    EssenceInfo info;
    init_essence_info(&info);
    info.pcmBitsPerSample = 24;
    std::string filename = "clip_a1.mxf";
    Package* file = nullptr;
    ASSERT_EQ(create_file_source_package(model, &uid, "", &date, filename.c_str(), PCM_AUDIO, &info, &file), 1);
    filename[0] = 'X';
    // The package handed back through the last argument is the very object in the list, not a copy
    // of it.
    ASSERT_EQ(elements<Package>(&model->fileSourcePackages), std::vector<Package*>{file});
    EXPECT_STREQ(file->filename, "clip_a1.mxf");
    EXPECT_STREQ(file->name, "");
    EXPECT_EQ(file->essenceType, PCM_AUDIO);
    EXPECT_EQ(file->essenceInfo.pcmBitsPerSample, 24u);
    // The caller never set this field, so the sentinel from init_essence_info must arrive with the
    // rest of the copied struct.
    EXPECT_EQ(file->essenceInfo.dialNorm, -256);
}

TEST_F(model_fixture, a_second_material_or_tape_package_replaces_the_first)
{
    mxfUMID first = umid_with(1), second = umid_with(2);
    Track* track = nullptr;
    ASSERT_EQ(create_material_package(model, &first, "first", &date), 1);
    // The track is there so that the replacement can be seen to start with an empty track list.
    // The pointer must not be used after the second create call, because the package that owned
    // the track has been replaced.
    ASSERT_EQ(create_track(model->materialPackage, 1, 1, "V1", 1, &rate25, &g_Null_UMID, 0, 0, 0, 0, &track), 1);
    ASSERT_EQ(create_material_package(model, &second, "second", &date), 1);
    EXPECT_STREQ(model->materialPackage->name, "second");
    EXPECT_EQ(mxf_get_list_length(&model->materialPackage->tracks), 0);

    ASSERT_EQ(create_tape_source_package(model, &first, "tape 1", &date), 1);
    ASSERT_EQ(create_tape_source_package(model, &second, "tape 2", &date), 1);
    EXPECT_STREQ(model->tapeSourcePackage->name, "tape 2");
    EXPECT_EQ(mxf_equals_umid(&model->tapeSourcePackage->uid, &second), 1);
}

TEST_F(model_fixture, file_package_without_a_file_name_fails_and_adds_nothing)
{
    captured_mxf_log log;
    EssenceInfo info;
    init_essence_info(&info);
    Package* file = nullptr;
    EXPECT_EQ(create_file_source_package(model, &g_Null_UMID, "", &date, nullptr, DNXHD_1080P_1237, &info, &file), 0);
    EXPECT_EQ(file, nullptr);
    EXPECT_EQ(mxf_get_list_length(&model->fileSourcePackages), 0);
    ASSERT_EQ(log.lines().size(), 1u);
    // Searching backwards from position 0 can match only at the start, so this is a prefix test.
    // The source location that follows is left open.
    EXPECT_EQ(log.lines()[0].rfind("File source package filename is null, in ", 0), 0u) << log.text();
}

TEST_F(model_fixture, tracks_take_every_argument)
{
    mxfUMID source = umid_with(9);
    mxfRational rate = {30000, 1001};
    ASSERT_EQ(create_material_package(model, &g_Null_UMID, "clip", &date), 1);
    Track* track = nullptr;
    // The numbers differ from one another, so two arguments stored in each other's fields would
    // show up below. The negative origin also checks that the sign is kept.
    ASSERT_EQ(create_track(model->materialPackage, 3, 2, "A2", 0, &rate, &source, 1, 480000, 96000, -5, &track), 1);
    ASSERT_EQ(elements<Track>(&model->materialPackage->tracks), std::vector<Track*>{track});
    EXPECT_EQ(track->id, 3u);
    EXPECT_EQ(track->number, 2u);
    EXPECT_STREQ(track->name, "A2");
    EXPECT_EQ(track->isPicture, 0);
    EXPECT_EQ(track->editRate.numerator, 30000);
    EXPECT_EQ(track->editRate.denominator, 1001);
    EXPECT_EQ(mxf_equals_umid(&track->sourcePackageUID, &source), 1);
    EXPECT_EQ(track->sourceTrackID, 1u);
    EXPECT_EQ(track->startPosition, 480000);
    EXPECT_EQ(track->length, 96000);
    EXPECT_EQ(track->origin, -5);

    Track* unnamed = nullptr;
    ASSERT_EQ(create_track(model->materialPackage, 4, 3, nullptr, 1, &rate, &g_Null_UMID, 0, 0, 0, 0, &unnamed), 1);
    EXPECT_EQ(unnamed->name, nullptr);
    EXPECT_EQ(elements<Track>(&model->materialPackage->tracks), (std::vector<Track*>{track, unnamed}));
}

TEST_F(model_fixture, user_comments_are_set_replaced_and_removed_by_exact_name)
{
    // Each call reads the list again and gives name=value texts in list order, so the comparisons
    // below check order as well as content.
    auto comments = [&] {
        std::vector<std::string> all;
        for (UserComment* c : elements<UserComment>(&model->userComments)) all.push_back(std::string(c->name) + "=" + c->value);
        return all;
    };
    ASSERT_EQ(set_user_comment(model, "Comments", "a"), 1);
    ASSERT_EQ(set_user_comment(model, "Descript", "d"), 1);
    // Setting an existing name replaces its value in place. Comments stays ahead of Descript and
    // is not moved to the end.
    ASSERT_EQ(set_user_comment(model, "Comments", "b"), 1);
    EXPECT_EQ(comments(), (std::vector<std::string>{"Comments=b", "Descript=d"}));
    ASSERT_EQ(set_user_comment(model, "comments", "lower"), 1);
    EXPECT_EQ(comments(), (std::vector<std::string>{"Comments=b", "Descript=d", "comments=lower"}));
    // A null value removes the comment. Removing a name that is not there, as with Missing below,
    // also succeeds and changes nothing.
    ASSERT_EQ(set_user_comment(model, "Comments", nullptr), 1);
    EXPECT_EQ(comments(), (std::vector<std::string>{"Descript=d", "comments=lower"}));
    ASSERT_EQ(set_user_comment(model, "Missing", nullptr), 1);
    EXPECT_EQ(comments(), (std::vector<std::string>{"Descript=d", "comments=lower"}));

    captured_mxf_log log;
    // A null name is refused, unlike a null value, and the failure is logged.
    EXPECT_EQ(set_user_comment(model, nullptr, "x"), 0);
    EXPECT_TRUE(log.contains("' failed, in ")) << log.text();
    clear_user_comments(model);
    EXPECT_TRUE(comments().empty());
}

TEST_F(model_fixture, locators_are_held_in_position_order_stable_for_equal_positions)
{
    struct locator_case { int64_t position; const char* comment; int color; };
    // The positions are added as 5, 2, 5, 9. Position 2 has to move ahead of the first 5, and the
    // second 5 has to land after the first, so locators at the same position keep the order in
    // which they were added.
    const locator_case added[] = {{5, "first 5", AVID_RED}, {2, nullptr, AVID_GREEN}, {5, "second 5", AVID_BLUE}, {9, "nine", AVID_BLACK}};
    for (const auto& c : added) ASSERT_EQ(add_locator(model, c.position, c.comment, c.color), 1);

    const locator_case want[] = {{2, nullptr, AVID_GREEN}, {5, "first 5", AVID_RED}, {5, "second 5", AVID_BLUE}, {9, "nine", AVID_BLACK}};
    std::vector<Locator*> held = elements<Locator>(&model->locators);
    ASSERT_EQ(held.size(), 4u);
    for (size_t i = 0; i < held.size(); ++i) {
        EXPECT_EQ(held[i]->position, want[i].position) << "locator " << i;
        EXPECT_EQ(held[i]->color, want[i].color) << "locator " << i;
        if (want[i].comment == nullptr)
            EXPECT_EQ(held[i]->comment, nullptr) << "locator " << i;
        else
            EXPECT_STREQ(held[i]->comment, want[i].comment) << "locator " << i;
    }
    clear_locators(model);
    EXPECT_EQ(mxf_get_list_length(&model->locators), 0);
}

TEST_F(model_fixture, locators_past_128_are_accepted_and_not_added)
{
    // The positions run down from 128 to 1, so each new locator belongs at the front of the list.
    for (int i = 0; i < MAX_LOCATORS; ++i) ASSERT_EQ(add_locator(model, MAX_LOCATORS - i, "m", AVID_WHITE), 1);
    // Position 0 would become the new front if it were added. The call still returns 1, so a
    // caller cannot tell from the result that the locator was dropped, and the checks below show
    // that the front is still 1.
    EXPECT_EQ(add_locator(model, 0, "one too many", AVID_RED), 1);
    std::vector<Locator*> held = elements<Locator>(&model->locators);
    ASSERT_EQ(held.size(), 128u);
    EXPECT_EQ(held.front()->position, 1);
    EXPECT_EQ(held.back()->position, 128);
}

TEST_F(model_fixture, aspect_ratio_comes_from_the_first_picture_package_that_has_one)
{
    const mxfRational fallback = {4, 3};
    mxfRational ratio = {0, 0};
    ASSERT_EQ(get_image_aspect_ratio(model, &fallback, &ratio), 1);
    EXPECT_EQ(ratio.numerator, 4);

    add_file_package(PCM_AUDIO, {4, 3});
    ASSERT_EQ(get_image_aspect_ratio(model, &fallback, &ratio), 1);
    EXPECT_EQ(ratio.numerator, 4) << "PCM packages only give the default";

    // A numerator of 0 counts as having no ratio, so the search goes on to 16:9. The later 14:9
    // package is not reached.
    add_file_package(DNXHD_1080P_1237, {0, 1});
    add_file_package(DNXHD_1080P_1237, {16, 9});
    add_file_package(IMX_50, {14, 9});
    // Clearing the result makes sure the values below come from this call and not from an earlier
    // one.
    ratio = {0, 0};
    ASSERT_EQ(get_image_aspect_ratio(model, &fallback, &ratio), 1);
    EXPECT_EQ(ratio.numerator, 16);
    EXPECT_EQ(ratio.denominator, 9);
}

}  // namespace
