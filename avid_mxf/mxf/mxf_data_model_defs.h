// Set and item definitions of the header metadata data model (no include guard: included with
// MXF_SET_DEFINITION, MXF_ITEM_DEFINITION and their Avid forms defined by the includer).
//   MXF_SET_DEFINITION(parent, name, label)
//   MXF_ITEM_DEFINITION(set, name, label, static local tag or 0 for a dynamic one, type)
// Keys from SMPTE 377M and the AAF object model; the keys built with MXF_PRIVATE_SET_LABEL and
// MXF_PRIVATE_ITEM_LABEL are the project's own private labels, used where no public identifier
// is known (listed together at the end).

#ifndef MXF_PRIVATE_LABEL_DEFINITION
#define MXF_PRIVATE_LABEL_DEFINITION(name, label)
#define MXF_DEFS_UNDEF_PRIVATE
#endif

#ifndef MXF_AVID_SET_DEFINITION
// Fallback for an includer that defines just the plain macros: the Avid sets then go through
// MXF_SET_DEFINITION in file order, mixed with the standard ones. The guard tests the set macro
// alone, so an includer with its own Avid handling defines both Avid forms before including.
// MXF_DEFS_UNDEF_AVID records that the pair was made here, and the end of the list removes it in
// that case alone, leaving an includer's own pair in place. MXF_SET_DEFINITION and
// MXF_ITEM_DEFINITION are not undefined at the end, so the includer does that before a second pass
// with other meanings.
#define MXF_AVID_SET_DEFINITION(parent, name, label) MXF_SET_DEFINITION(parent, name, label)
// Forwards the five arguments unchanged, including a tag of 0. No plain definition names an Avid
// set as its parent or owner, so an includer can define both Avid forms as empty and still get a
// complete standard model; a new plain entry has to keep to that. Item names repeat between sets,
// for example Name in GenericPackage and in TaggedValue, and Sequence and Identification are both
// a set and an item. An includer that builds C identifiers from these entries therefore needs the
// set name in the identifier of an item.
#define MXF_AVID_ITEM_DEFINITION(setname, name, label, tag, type) MXF_ITEM_DEFINITION(setname, name, label, tag, type)
#define MXF_DEFS_UNDEF_AVID
#endif

// Just octet 14, counted from 0, varies, so that number alone tells these sets apart and a new
// entry needs one that is not taken. MXF_SET_LABEL(0x2f) for Preface gives 06 0e 2b 34 02 53 01 01
// 0d 01 01 01 01 01 2f 00. The number says nothing about inheritance: Sequence is 0x0f and its
// parent StructuralComponent is 0x02, so the hierarchy comes from the parent argument of the
// definition. The macro is expanded where an entry uses it, which is why the label macros are
// undefined after the last entry and not sooner.
#define MXF_SET_LABEL(b14) MXF_LABEL(0x06, 0x0e, 0x2b, 0x34, 0x02, 0x53, 0x01, 0x01, 0x0d, 0x01, 0x01, 0x01, 0x01, 0x01, b14, 0x00)
#define MXF_META_SET_LABEL(b13) MXF_LABEL(0x06, 0x0e, 0x2b, 0x34, 0x02, 0x53, 0x01, 0x01, 0x0d, 0x01, 0x01, 0x01, 0x02, b13, 0x00, 0x00)
// The first argument is octet 7 and the other nine fill octets 8 to 15 in order, with b8 as the
// first of them. Shorter identifiers are padded with explicit zeros, since the macro needs its
// full argument count. InstanceUID gives 06 0e 2b 34 01 01 01 01 01 01 15 02 00 00 00 00. Octet 4
// is 0x01 here and 0x02 in the set labels, so an item key cannot equal a set key. The local tag of
// an entry is not derived from the label: both are written out, and a static tag has to stay
// unique across the whole list, not just within its set.
#define MXF_ITEM_LABEL(v, b8, b9, b10, b11, b12, b13, b14, b15) \
    MXF_LABEL(0x06, 0x0e, 0x2b, 0x34, 0x01, 0x01, 0x01, v, b8, b9, b10, b11, b12, b13, b14, b15)
// Octet 8 is 0x0e where MXF_SET_LABEL has 0x0d, so the numbers of the two macros are independent.
// MetaDictionary takes 0x01, which is also the number of InterchangeObject, yet the keys differ:
// 06 0e 2b 34 02 53 01 01 0e 7f 4b 41 4c 56 01 00 against 06 0e 2b 34 02 53 01 01 0d 01 01 01 01
// 01 01 00. The key is what identifies the set in a file, so renumbering an entry would make sets
// in files already written unrecognised.
#define MXF_PRIVATE_SET_LABEL(n) MXF_LABEL(0x06, 0x0e, 0x2b, 0x34, 0x02, 0x53, 0x01, 0x01, 0x0e, 0x7f, 0x4b, 0x41, 0x4c, 0x56, n, 0x00)
// Here the number goes in octet 15, after a fixed 0x01, while the private set label has it in
// octet 14. ProjectName, number 0x01, gives 06 0e 2b 34 01 01 01 0e 0e 7f 4b 41 4c 56 01 01. The
// items of all sets share one range of numbers, and IndirectStringType, which is a type and not an
// item, takes 0x70 from it, so a new number has to be unused in the whole list. The items with
// these labels have tag 0: they have no fixed local tag, and a file maps a dynamic tag to the
// label in its primer pack.
#define MXF_PRIVATE_ITEM_LABEL(n) MXF_LABEL(0x06, 0x0e, 0x2b, 0x34, 0x01, 0x01, 0x01, 0x0e, 0x0e, 0x7f, 0x4b, 0x41, 0x4c, 0x56, 0x01, n)

// InterchangeObject is the root of the hierarchy, which the parent Null marks. Below it a parent
// comes before its children and a set before its items, so an includer that registers entries one
// by one finds the owner already there; keep that order when adding entries. Items of a parent
// apply to its descendants too: MPEGVideoDescriptor has none of its own but gets ComponentDepth
// from CDCIEssenceDescriptor, StoredWidth from GenericPictureEssenceDescriptor and InstanceUID
// from here. Entries have no separator after them, so the includer's macros supply any semicolon
// or comma.
MXF_SET_DEFINITION(Null, InterchangeObject, MXF_SET_LABEL(0x01))
MXF_ITEM_DEFINITION(InterchangeObject, InstanceUID, MXF_ITEM_LABEL(0x01, 0x01, 0x01, 0x15, 0x02, 0x00, 0x00, 0x00, 0x00), 0x3c0a, MXF_UUID_TYPE)
MXF_ITEM_DEFINITION(InterchangeObject, GenerationUID, MXF_ITEM_LABEL(0x02, 0x05, 0x20, 0x07, 0x01, 0x08, 0x00, 0x00, 0x00), 0x0102, MXF_UUID_TYPE)

MXF_SET_DEFINITION(InterchangeObject, Preface, MXF_SET_LABEL(0x2f))
MXF_ITEM_DEFINITION(Preface, LastModifiedDate, MXF_ITEM_LABEL(0x02, 0x07, 0x02, 0x01, 0x10, 0x02, 0x04, 0x00, 0x00), 0x3b02, MXF_TIMESTAMP_TYPE)
MXF_ITEM_DEFINITION(Preface, Version, MXF_ITEM_LABEL(0x02, 0x03, 0x01, 0x02, 0x01, 0x05, 0x00, 0x00, 0x00), 0x3b05, MXF_VERSIONTYPE_TYPE)
MXF_ITEM_DEFINITION(Preface, ObjectModelVersion, MXF_ITEM_LABEL(0x02, 0x03, 0x01, 0x02, 0x01, 0x04, 0x00, 0x00, 0x00), 0x3b07, MXF_UINT32_TYPE)
MXF_ITEM_DEFINITION(Preface, PrimaryPackage, MXF_ITEM_LABEL(0x04, 0x06, 0x01, 0x01, 0x04, 0x01, 0x08, 0x00, 0x00), 0x3b08, MXF_WEAKREF_TYPE)
MXF_ITEM_DEFINITION(Preface, Identifications, MXF_ITEM_LABEL(0x02, 0x06, 0x01, 0x01, 0x04, 0x06, 0x04, 0x00, 0x00), 0x3b06, MXF_STRONGREFARRAY_TYPE)
MXF_ITEM_DEFINITION(Preface, ContentStorage, MXF_ITEM_LABEL(0x02, 0x06, 0x01, 0x01, 0x04, 0x02, 0x01, 0x00, 0x00), 0x3b03, MXF_STRONGREF_TYPE)
MXF_ITEM_DEFINITION(Preface, OperationalPattern, MXF_ITEM_LABEL(0x05, 0x01, 0x02, 0x02, 0x03, 0x00, 0x00, 0x00, 0x00), 0x3b09, MXF_UL_TYPE)
MXF_ITEM_DEFINITION(Preface, EssenceContainers, MXF_ITEM_LABEL(0x05, 0x01, 0x02, 0x02, 0x10, 0x02, 0x01, 0x00, 0x00), 0x3b0a, MXF_ULBATCH_TYPE)
MXF_ITEM_DEFINITION(Preface, DMSchemes, MXF_ITEM_LABEL(0x05, 0x01, 0x02, 0x02, 0x10, 0x02, 0x02, 0x00, 0x00), 0x3b0b, MXF_ULBATCH_TYPE)
MXF_ITEM_DEFINITION(Preface, ByteOrder, MXF_ITEM_LABEL(0x01, 0x03, 0x01, 0x02, 0x01, 0x02, 0x00, 0x00, 0x00), 0x3b01, MXF_INT16_TYPE)
MXF_AVID_ITEM_DEFINITION(Preface, Dictionary, MXF_ITEM_LABEL(0x02, 0x06, 0x01, 0x01, 0x04, 0x02, 0x02, 0x00, 0x00), 0x3b04, MXF_STRONGREF_TYPE)

MXF_SET_DEFINITION(InterchangeObject, Identification, MXF_SET_LABEL(0x30))
MXF_ITEM_DEFINITION(Identification, ThisGenerationUID, MXF_ITEM_LABEL(0x02, 0x05, 0x20, 0x07, 0x01, 0x01, 0x00, 0x00, 0x00), 0x3c09, MXF_UUID_TYPE)
MXF_ITEM_DEFINITION(Identification, CompanyName, MXF_ITEM_LABEL(0x02, 0x05, 0x20, 0x07, 0x01, 0x02, 0x01, 0x00, 0x00), 0x3c01, MXF_UTF16STRING_TYPE)
MXF_ITEM_DEFINITION(Identification, ProductName, MXF_ITEM_LABEL(0x02, 0x05, 0x20, 0x07, 0x01, 0x03, 0x01, 0x00, 0x00), 0x3c02, MXF_UTF16STRING_TYPE)
MXF_ITEM_DEFINITION(Identification, ProductVersion, MXF_ITEM_LABEL(0x02, 0x05, 0x20, 0x07, 0x01, 0x04, 0x00, 0x00, 0x00), 0x3c03, MXF_PRODUCTVERSION_TYPE)
MXF_ITEM_DEFINITION(Identification, VersionString, MXF_ITEM_LABEL(0x02, 0x05, 0x20, 0x07, 0x01, 0x05, 0x01, 0x00, 0x00), 0x3c04, MXF_UTF16STRING_TYPE)
MXF_ITEM_DEFINITION(Identification, ProductUID, MXF_ITEM_LABEL(0x02, 0x05, 0x20, 0x07, 0x01, 0x07, 0x00, 0x00, 0x00), 0x3c05, MXF_AUID_TYPE)
MXF_ITEM_DEFINITION(Identification, ModificationDate, MXF_ITEM_LABEL(0x02, 0x07, 0x02, 0x01, 0x10, 0x02, 0x03, 0x00, 0x00), 0x3c06, MXF_TIMESTAMP_TYPE)
MXF_ITEM_DEFINITION(Identification, ToolkitVersion, MXF_ITEM_LABEL(0x02, 0x05, 0x20, 0x07, 0x01, 0x0a, 0x00, 0x00, 0x00), 0x3c07, MXF_PRODUCTVERSION_TYPE)
MXF_ITEM_DEFINITION(Identification, Platform, MXF_ITEM_LABEL(0x02, 0x05, 0x20, 0x07, 0x01, 0x06, 0x01, 0x00, 0x00), 0x3c08, MXF_UTF16STRING_TYPE)

MXF_SET_DEFINITION(InterchangeObject, ContentStorage, MXF_SET_LABEL(0x18))
MXF_ITEM_DEFINITION(ContentStorage, Packages, MXF_ITEM_LABEL(0x02, 0x06, 0x01, 0x01, 0x04, 0x05, 0x01, 0x00, 0x00), 0x1901, MXF_STRONGREFARRAY_TYPE)
MXF_ITEM_DEFINITION(ContentStorage, EssenceContainerData, MXF_ITEM_LABEL(0x02, 0x06, 0x01, 0x01, 0x04, 0x05, 0x02, 0x00, 0x00), 0x1902, MXF_STRONGREFARRAY_TYPE)

MXF_SET_DEFINITION(InterchangeObject, EssenceContainerData, MXF_SET_LABEL(0x23))
MXF_ITEM_DEFINITION(EssenceContainerData, LinkedPackageUID, MXF_ITEM_LABEL(0x02, 0x06, 0x01, 0x01, 0x06, 0x01, 0x00, 0x00, 0x00), 0x2701, MXF_UMID_TYPE)
MXF_ITEM_DEFINITION(EssenceContainerData, IndexSID, MXF_ITEM_LABEL(0x04, 0x01, 0x03, 0x04, 0x05, 0x00, 0x00, 0x00, 0x00), 0x3f06, MXF_UINT32_TYPE)
MXF_ITEM_DEFINITION(EssenceContainerData, BodySID, MXF_ITEM_LABEL(0x04, 0x01, 0x03, 0x04, 0x04, 0x00, 0x00, 0x00, 0x00), 0x3f07, MXF_UINT32_TYPE)

MXF_SET_DEFINITION(InterchangeObject, GenericPackage, MXF_SET_LABEL(0x34))
MXF_ITEM_DEFINITION(GenericPackage, PackageUID, MXF_ITEM_LABEL(0x01, 0x01, 0x01, 0x15, 0x10, 0x00, 0x00, 0x00, 0x00), 0x4401, MXF_UMID_TYPE)
MXF_ITEM_DEFINITION(GenericPackage, Name, MXF_ITEM_LABEL(0x01, 0x01, 0x03, 0x03, 0x02, 0x01, 0x00, 0x00, 0x00), 0x4402, MXF_UTF16STRING_TYPE)
MXF_ITEM_DEFINITION(GenericPackage, PackageCreationDate, MXF_ITEM_LABEL(0x02, 0x07, 0x02, 0x01, 0x10, 0x01, 0x03, 0x00, 0x00), 0x4405, MXF_TIMESTAMP_TYPE)
MXF_ITEM_DEFINITION(GenericPackage, PackageModifiedDate, MXF_ITEM_LABEL(0x02, 0x07, 0x02, 0x01, 0x10, 0x02, 0x05, 0x00, 0x00), 0x4404, MXF_TIMESTAMP_TYPE)
MXF_ITEM_DEFINITION(GenericPackage, Tracks, MXF_ITEM_LABEL(0x02, 0x06, 0x01, 0x01, 0x04, 0x06, 0x05, 0x00, 0x00), 0x4403, MXF_STRONGREFARRAY_TYPE)

MXF_SET_DEFINITION(GenericPackage, MaterialPackage, MXF_SET_LABEL(0x36))
MXF_SET_DEFINITION(GenericPackage, SourcePackage, MXF_SET_LABEL(0x37))
MXF_ITEM_DEFINITION(SourcePackage, Descriptor, MXF_ITEM_LABEL(0x02, 0x06, 0x01, 0x01, 0x04, 0x02, 0x03, 0x00, 0x00), 0x4701, MXF_STRONGREF_TYPE)

MXF_SET_DEFINITION(InterchangeObject, GenericTrack, MXF_SET_LABEL(0x38))
MXF_ITEM_DEFINITION(GenericTrack, TrackID, MXF_ITEM_LABEL(0x02, 0x01, 0x07, 0x01, 0x01, 0x00, 0x00, 0x00, 0x00), 0x4801, MXF_UINT32_TYPE)
MXF_ITEM_DEFINITION(GenericTrack, TrackNumber, MXF_ITEM_LABEL(0x02, 0x01, 0x04, 0x01, 0x03, 0x00, 0x00, 0x00, 0x00), 0x4804, MXF_UINT32_TYPE)
MXF_ITEM_DEFINITION(GenericTrack, TrackName, MXF_ITEM_LABEL(0x02, 0x01, 0x07, 0x01, 0x02, 0x01, 0x00, 0x00, 0x00), 0x4802, MXF_UTF16STRING_TYPE)
MXF_ITEM_DEFINITION(GenericTrack, Sequence, MXF_ITEM_LABEL(0x02, 0x06, 0x01, 0x01, 0x04, 0x02, 0x04, 0x00, 0x00), 0x4803, MXF_STRONGREF_TYPE)

MXF_SET_DEFINITION(GenericTrack, Track, MXF_SET_LABEL(0x3b))
MXF_ITEM_DEFINITION(Track, EditRate, MXF_ITEM_LABEL(0x02, 0x05, 0x30, 0x04, 0x05, 0x00, 0x00, 0x00, 0x00), 0x4b01, MXF_RATIONAL_TYPE)
MXF_ITEM_DEFINITION(Track, Origin, MXF_ITEM_LABEL(0x02, 0x07, 0x02, 0x01, 0x03, 0x01, 0x03, 0x00, 0x00), 0x4b02, MXF_POSITION_TYPE)

MXF_SET_DEFINITION(GenericTrack, EventTrack, MXF_SET_LABEL(0x39))
MXF_ITEM_DEFINITION(EventTrack, EventEditRate, MXF_ITEM_LABEL(0x02, 0x05, 0x30, 0x04, 0x02, 0x00, 0x00, 0x00, 0x00), 0x4901, MXF_RATIONAL_TYPE)
MXF_ITEM_DEFINITION(EventTrack, EventOrigin, MXF_ITEM_LABEL(0x05, 0x07, 0x02, 0x01, 0x03, 0x01, 0x0b, 0x00, 0x00), 0x4902, MXF_POSITION_TYPE)

MXF_SET_DEFINITION(GenericTrack, StaticTrack, MXF_SET_LABEL(0x3a))

MXF_SET_DEFINITION(InterchangeObject, StructuralComponent, MXF_SET_LABEL(0x02))
MXF_ITEM_DEFINITION(StructuralComponent, DataDefinition, MXF_ITEM_LABEL(0x02, 0x04, 0x07, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00), 0x0201, MXF_UL_TYPE)
MXF_ITEM_DEFINITION(StructuralComponent, Duration, MXF_ITEM_LABEL(0x02, 0x07, 0x02, 0x02, 0x01, 0x01, 0x03, 0x00, 0x00), 0x0202, MXF_LENGTH_TYPE)

MXF_SET_DEFINITION(StructuralComponent, Sequence, MXF_SET_LABEL(0x0f))
MXF_ITEM_DEFINITION(Sequence, StructuralComponents, MXF_ITEM_LABEL(0x02, 0x06, 0x01, 0x01, 0x04, 0x06, 0x09, 0x00, 0x00), 0x1001, MXF_STRONGREFARRAY_TYPE)

MXF_SET_DEFINITION(StructuralComponent, SourceClip, MXF_SET_LABEL(0x11))
MXF_ITEM_DEFINITION(SourceClip, StartPosition, MXF_ITEM_LABEL(0x02, 0x07, 0x02, 0x01, 0x03, 0x01, 0x04, 0x00, 0x00), 0x1201, MXF_POSITION_TYPE)
MXF_ITEM_DEFINITION(SourceClip, SourcePackageID, MXF_ITEM_LABEL(0x02, 0x06, 0x01, 0x01, 0x03, 0x01, 0x00, 0x00, 0x00), 0x1101, MXF_UMID_TYPE)
MXF_ITEM_DEFINITION(SourceClip, SourceTrackID, MXF_ITEM_LABEL(0x02, 0x06, 0x01, 0x01, 0x03, 0x02, 0x00, 0x00, 0x00), 0x1102, MXF_UINT32_TYPE)

MXF_SET_DEFINITION(StructuralComponent, TimecodeComponent, MXF_SET_LABEL(0x14))
MXF_ITEM_DEFINITION(TimecodeComponent, RoundedTimecodeBase, MXF_ITEM_LABEL(0x02, 0x04, 0x04, 0x01, 0x01, 0x02, 0x06, 0x00, 0x00), 0x1502, MXF_UINT16_TYPE)
MXF_ITEM_DEFINITION(TimecodeComponent, StartTimecode, MXF_ITEM_LABEL(0x02, 0x07, 0x02, 0x01, 0x03, 0x01, 0x05, 0x00, 0x00), 0x1501, MXF_POSITION_TYPE)
MXF_ITEM_DEFINITION(TimecodeComponent, DropFrame, MXF_ITEM_LABEL(0x01, 0x04, 0x04, 0x01, 0x01, 0x05, 0x00, 0x00, 0x00), 0x1503, MXF_BOOLEAN_TYPE)

MXF_SET_DEFINITION(StructuralComponent, Filler, MXF_SET_LABEL(0x09))

MXF_SET_DEFINITION(StructuralComponent, DMSegment, MXF_SET_LABEL(0x41))
MXF_ITEM_DEFINITION(DMSegment, EventStartPosition, MXF_ITEM_LABEL(0x02, 0x07, 0x02, 0x01, 0x03, 0x03, 0x03, 0x00, 0x00), 0x0601, MXF_POSITION_TYPE)
MXF_ITEM_DEFINITION(DMSegment, EventComment, MXF_ITEM_LABEL(0x02, 0x05, 0x30, 0x04, 0x04, 0x01, 0x00, 0x00, 0x00), 0x0602, MXF_UTF16STRING_TYPE)
MXF_ITEM_DEFINITION(DMSegment, TrackIDs, MXF_ITEM_LABEL(0x04, 0x01, 0x07, 0x01, 0x05, 0x00, 0x00, 0x00, 0x00), 0x6102, MXF_UINT32ARRAY_TYPE)

MXF_AVID_SET_DEFINITION(StructuralComponent, EssenceGroup, MXF_SET_LABEL(0x05))

MXF_SET_DEFINITION(InterchangeObject, GenericDescriptor, MXF_SET_LABEL(0x24))
MXF_ITEM_DEFINITION(GenericDescriptor, Locators, MXF_ITEM_LABEL(0x02, 0x06, 0x01, 0x01, 0x04, 0x06, 0x03, 0x00, 0x00), 0x2f01, MXF_STRONGREFARRAY_TYPE)

MXF_SET_DEFINITION(GenericDescriptor, FileDescriptor, MXF_SET_LABEL(0x25))
MXF_ITEM_DEFINITION(FileDescriptor, LinkedTrackID, MXF_ITEM_LABEL(0x05, 0x06, 0x01, 0x01, 0x03, 0x05, 0x00, 0x00, 0x00), 0x3006, MXF_UINT32_TYPE)
MXF_ITEM_DEFINITION(FileDescriptor, SampleRate, MXF_ITEM_LABEL(0x01, 0x04, 0x06, 0x01, 0x01, 0x00, 0x00, 0x00, 0x00), 0x3001, MXF_RATIONAL_TYPE)
MXF_ITEM_DEFINITION(FileDescriptor, ContainerDuration, MXF_ITEM_LABEL(0x01, 0x04, 0x06, 0x01, 0x02, 0x00, 0x00, 0x00, 0x00), 0x3002, MXF_LENGTH_TYPE)
MXF_ITEM_DEFINITION(FileDescriptor, EssenceContainer, MXF_ITEM_LABEL(0x02, 0x06, 0x01, 0x01, 0x04, 0x01, 0x02, 0x00, 0x00), 0x3004, MXF_UL_TYPE)

MXF_SET_DEFINITION(FileDescriptor, GenericPictureEssenceDescriptor, MXF_SET_LABEL(0x27))
MXF_ITEM_DEFINITION(GenericPictureEssenceDescriptor, SignalStandard, MXF_ITEM_LABEL(0x05, 0x04, 0x05, 0x01, 0x13, 0x00, 0x00, 0x00, 0x00), 0x3215, MXF_UINT8_TYPE)
MXF_ITEM_DEFINITION(GenericPictureEssenceDescriptor, FrameLayout, MXF_ITEM_LABEL(0x01, 0x04, 0x01, 0x03, 0x01, 0x04, 0x00, 0x00, 0x00), 0x320c, MXF_UINT8_TYPE)
MXF_ITEM_DEFINITION(GenericPictureEssenceDescriptor, StoredWidth, MXF_ITEM_LABEL(0x01, 0x04, 0x01, 0x05, 0x02, 0x02, 0x00, 0x00, 0x00), 0x3203, MXF_UINT32_TYPE)
MXF_ITEM_DEFINITION(GenericPictureEssenceDescriptor, StoredHeight, MXF_ITEM_LABEL(0x01, 0x04, 0x01, 0x05, 0x02, 0x01, 0x00, 0x00, 0x00), 0x3202, MXF_UINT32_TYPE)
MXF_ITEM_DEFINITION(GenericPictureEssenceDescriptor, SampledHeight, MXF_ITEM_LABEL(0x01, 0x04, 0x01, 0x05, 0x01, 0x07, 0x00, 0x00, 0x00), 0x3204, MXF_UINT32_TYPE)
MXF_ITEM_DEFINITION(GenericPictureEssenceDescriptor, SampledWidth, MXF_ITEM_LABEL(0x01, 0x04, 0x01, 0x05, 0x01, 0x08, 0x00, 0x00, 0x00), 0x3205, MXF_UINT32_TYPE)
MXF_ITEM_DEFINITION(GenericPictureEssenceDescriptor, SampledXOffset, MXF_ITEM_LABEL(0x01, 0x04, 0x01, 0x05, 0x01, 0x09, 0x00, 0x00, 0x00), 0x3206, MXF_INT32_TYPE)
MXF_ITEM_DEFINITION(GenericPictureEssenceDescriptor, SampledYOffset, MXF_ITEM_LABEL(0x01, 0x04, 0x01, 0x05, 0x01, 0x0a, 0x00, 0x00, 0x00), 0x3207, MXF_INT32_TYPE)
MXF_ITEM_DEFINITION(GenericPictureEssenceDescriptor, DisplayHeight, MXF_ITEM_LABEL(0x01, 0x04, 0x01, 0x05, 0x01, 0x0b, 0x00, 0x00, 0x00), 0x3208, MXF_UINT32_TYPE)
MXF_ITEM_DEFINITION(GenericPictureEssenceDescriptor, DisplayWidth, MXF_ITEM_LABEL(0x01, 0x04, 0x01, 0x05, 0x01, 0x0c, 0x00, 0x00, 0x00), 0x3209, MXF_UINT32_TYPE)
MXF_ITEM_DEFINITION(GenericPictureEssenceDescriptor, DisplayXOffset, MXF_ITEM_LABEL(0x01, 0x04, 0x01, 0x05, 0x01, 0x0d, 0x00, 0x00, 0x00), 0x320a, MXF_INT32_TYPE)
MXF_ITEM_DEFINITION(GenericPictureEssenceDescriptor, DisplayYOffset, MXF_ITEM_LABEL(0x01, 0x04, 0x01, 0x05, 0x01, 0x0e, 0x00, 0x00, 0x00), 0x320b, MXF_INT32_TYPE)
MXF_ITEM_DEFINITION(GenericPictureEssenceDescriptor, AspectRatio, MXF_ITEM_LABEL(0x01, 0x04, 0x01, 0x01, 0x01, 0x01, 0x00, 0x00, 0x00), 0x320e, MXF_RATIONAL_TYPE)
MXF_ITEM_DEFINITION(GenericPictureEssenceDescriptor, VideoLineMap, MXF_ITEM_LABEL(0x02, 0x04, 0x01, 0x03, 0x02, 0x05, 0x00, 0x00, 0x00), 0x320d, MXF_INT32ARRAY_TYPE)
MXF_ITEM_DEFINITION(GenericPictureEssenceDescriptor, ImageAlignmentOffset, MXF_ITEM_LABEL(0x02, 0x04, 0x18, 0x01, 0x01, 0x00, 0x00, 0x00, 0x00), 0x3211, MXF_UINT32_TYPE)
MXF_ITEM_DEFINITION(GenericPictureEssenceDescriptor, ImageStartOffset, MXF_ITEM_LABEL(0x02, 0x04, 0x18, 0x01, 0x02, 0x00, 0x00, 0x00, 0x00), 0x3213, MXF_UINT32_TYPE)
MXF_ITEM_DEFINITION(GenericPictureEssenceDescriptor, ImageEndOffset, MXF_ITEM_LABEL(0x02, 0x04, 0x18, 0x01, 0x03, 0x00, 0x00, 0x00, 0x00), 0x3214, MXF_UINT32_TYPE)
MXF_ITEM_DEFINITION(GenericPictureEssenceDescriptor, PictureEssenceCoding, MXF_ITEM_LABEL(0x02, 0x04, 0x01, 0x06, 0x01, 0x00, 0x00, 0x00, 0x00), 0x3201, MXF_UL_TYPE)
MXF_ITEM_DEFINITION(GenericPictureEssenceDescriptor, CodingEquations, MXF_ITEM_LABEL(0x02, 0x04, 0x01, 0x02, 0x01, 0x01, 0x03, 0x01, 0x00), 0x321a, MXF_UL_TYPE)

MXF_SET_DEFINITION(GenericPictureEssenceDescriptor, CDCIEssenceDescriptor, MXF_SET_LABEL(0x28))
MXF_ITEM_DEFINITION(CDCIEssenceDescriptor, ComponentDepth, MXF_ITEM_LABEL(0x02, 0x04, 0x01, 0x05, 0x03, 0x0a, 0x00, 0x00, 0x00), 0x3301, MXF_UINT32_TYPE)
MXF_ITEM_DEFINITION(CDCIEssenceDescriptor, HorizontalSubsampling, MXF_ITEM_LABEL(0x01, 0x04, 0x01, 0x05, 0x01, 0x05, 0x00, 0x00, 0x00), 0x3302, MXF_UINT32_TYPE)
MXF_ITEM_DEFINITION(CDCIEssenceDescriptor, VerticalSubsampling, MXF_ITEM_LABEL(0x02, 0x04, 0x01, 0x05, 0x01, 0x10, 0x00, 0x00, 0x00), 0x3308, MXF_UINT32_TYPE)
MXF_ITEM_DEFINITION(CDCIEssenceDescriptor, ColorSiting, MXF_ITEM_LABEL(0x01, 0x04, 0x01, 0x05, 0x01, 0x06, 0x00, 0x00, 0x00), 0x3303, MXF_UINT8_TYPE)
MXF_ITEM_DEFINITION(CDCIEssenceDescriptor, PaddingBits, MXF_ITEM_LABEL(0x02, 0x04, 0x18, 0x01, 0x04, 0x00, 0x00, 0x00, 0x00), 0x3307, MXF_INT16_TYPE)
MXF_ITEM_DEFINITION(CDCIEssenceDescriptor, BlackRefLevel, MXF_ITEM_LABEL(0x01, 0x04, 0x01, 0x05, 0x03, 0x03, 0x00, 0x00, 0x00), 0x3304, MXF_UINT32_TYPE)
MXF_ITEM_DEFINITION(CDCIEssenceDescriptor, WhiteReflevel, MXF_ITEM_LABEL(0x01, 0x04, 0x01, 0x05, 0x03, 0x04, 0x00, 0x00, 0x00), 0x3305, MXF_UINT32_TYPE)
MXF_ITEM_DEFINITION(CDCIEssenceDescriptor, ColorRange, MXF_ITEM_LABEL(0x02, 0x04, 0x01, 0x05, 0x03, 0x05, 0x00, 0x00, 0x00), 0x3306, MXF_UINT32_TYPE)

MXF_SET_DEFINITION(CDCIEssenceDescriptor, MPEGVideoDescriptor, MXF_SET_LABEL(0x51))
MXF_SET_DEFINITION(GenericPictureEssenceDescriptor, RGBAEssenceDescriptor, MXF_SET_LABEL(0x29))

MXF_SET_DEFINITION(FileDescriptor, GenericSoundEssenceDescriptor, MXF_SET_LABEL(0x42))
MXF_ITEM_DEFINITION(GenericSoundEssenceDescriptor, AudioSamplingRate, MXF_ITEM_LABEL(0x05, 0x04, 0x02, 0x03, 0x01, 0x01, 0x01, 0x00, 0x00), 0x3d03, MXF_RATIONAL_TYPE)
MXF_ITEM_DEFINITION(GenericSoundEssenceDescriptor, Locked, MXF_ITEM_LABEL(0x04, 0x04, 0x02, 0x03, 0x01, 0x04, 0x00, 0x00, 0x00), 0x3d02, MXF_BOOLEAN_TYPE)
MXF_ITEM_DEFINITION(GenericSoundEssenceDescriptor, AudioRefLevel, MXF_ITEM_LABEL(0x01, 0x04, 0x02, 0x01, 0x01, 0x03, 0x00, 0x00, 0x00), 0x3d04, MXF_INT8_TYPE)
MXF_ITEM_DEFINITION(GenericSoundEssenceDescriptor, ElectroSpatialFormulation, MXF_ITEM_LABEL(0x01, 0x04, 0x02, 0x01, 0x01, 0x01, 0x00, 0x00, 0x00), 0x3d05, MXF_UINT8_TYPE)
MXF_ITEM_DEFINITION(GenericSoundEssenceDescriptor, ChannelCount, MXF_ITEM_LABEL(0x05, 0x04, 0x02, 0x01, 0x01, 0x04, 0x00, 0x00, 0x00), 0x3d07, MXF_UINT32_TYPE)
MXF_ITEM_DEFINITION(GenericSoundEssenceDescriptor, QuantizationBits, MXF_ITEM_LABEL(0x04, 0x04, 0x02, 0x03, 0x03, 0x04, 0x00, 0x00, 0x00), 0x3d01, MXF_UINT32_TYPE)
MXF_ITEM_DEFINITION(GenericSoundEssenceDescriptor, DialNorm, MXF_ITEM_LABEL(0x05, 0x04, 0x02, 0x07, 0x01, 0x00, 0x00, 0x00, 0x00), 0x3d0c, MXF_INT8_TYPE)
MXF_ITEM_DEFINITION(GenericSoundEssenceDescriptor, SoundEssenceCompression, MXF_ITEM_LABEL(0x02, 0x04, 0x02, 0x04, 0x02, 0x00, 0x00, 0x00, 0x00), 0x3d06, MXF_UL_TYPE)

MXF_SET_DEFINITION(GenericSoundEssenceDescriptor, WaveAudioDescriptor, MXF_SET_LABEL(0x48))
MXF_ITEM_DEFINITION(WaveAudioDescriptor, BlockAlign, MXF_ITEM_LABEL(0x05, 0x04, 0x02, 0x03, 0x02, 0x01, 0x00, 0x00, 0x00), 0x3d0a, MXF_UINT16_TYPE)
MXF_ITEM_DEFINITION(WaveAudioDescriptor, SequenceOffset, MXF_ITEM_LABEL(0x05, 0x04, 0x02, 0x03, 0x02, 0x02, 0x00, 0x00, 0x00), 0x3d0b, MXF_UINT8_TYPE)
MXF_ITEM_DEFINITION(WaveAudioDescriptor, AvgBps, MXF_ITEM_LABEL(0x05, 0x04, 0x02, 0x03, 0x03, 0x05, 0x00, 0x00, 0x00), 0x3d09, MXF_UINT32_TYPE)

MXF_SET_DEFINITION(GenericSoundEssenceDescriptor, AES3AudioDescriptor, MXF_SET_LABEL(0x47))
MXF_SET_DEFINITION(GenericDescriptor, MultipleDescriptor, MXF_SET_LABEL(0x44))
MXF_ITEM_DEFINITION(MultipleDescriptor, SubDescriptorUIDs, MXF_ITEM_LABEL(0x04, 0x06, 0x01, 0x01, 0x04, 0x06, 0x0b, 0x00, 0x00), 0x3f01, MXF_STRONGREFARRAY_TYPE)

MXF_AVID_SET_DEFINITION(GenericDescriptor, PhysicalDescriptor, MXF_SET_LABEL(0x49))
MXF_SET_DEFINITION(GenericDescriptor, TapeDescriptor, MXF_SET_LABEL(0x2e))
MXF_AVID_SET_DEFINITION(PhysicalDescriptor, ImportDescriptor, MXF_SET_LABEL(0x4a))
MXF_AVID_SET_DEFINITION(PhysicalDescriptor, RecordingDescriptor, MXF_SET_LABEL(0x4b))

MXF_SET_DEFINITION(InterchangeObject, Locator, MXF_SET_LABEL(0x31))
MXF_SET_DEFINITION(Locator, NetworkLocator, MXF_SET_LABEL(0x32))
MXF_ITEM_DEFINITION(NetworkLocator, URLString, MXF_ITEM_LABEL(0x01, 0x01, 0x02, 0x01, 0x01, 0x00, 0x00, 0x00, 0x00), 0x4001, MXF_UTF16STRING_TYPE)
MXF_SET_DEFINITION(Locator, TextLocator, MXF_SET_LABEL(0x33))
MXF_ITEM_DEFINITION(TextLocator, LocatorName, MXF_ITEM_LABEL(0x02, 0x01, 0x04, 0x01, 0x02, 0x01, 0x00, 0x00, 0x00), 0x4101, MXF_UTF16STRING_TYPE)

MXF_AVID_SET_DEFINITION(InterchangeObject, TaggedValue, MXF_SET_LABEL(0x3f))

MXF_AVID_SET_DEFINITION(InterchangeObject, DefinitionObject, MXF_SET_LABEL(0x1a))
MXF_AVID_SET_DEFINITION(DefinitionObject, DataDefinition, MXF_SET_LABEL(0x1b))
MXF_AVID_SET_DEFINITION(InterchangeObject, Dictionary, MXF_SET_LABEL(0x22))

// Private labels: the project's own identifiers for Avid and AAF items and classes whose
// public identifiers are not known here. Writer and reader use the same ones; other readers
// see them as unknown dark metadata.
// private label: Preface::ProjectName
MXF_AVID_ITEM_DEFINITION(Preface, ProjectName, MXF_PRIVATE_ITEM_LABEL(0x01), 0, MXF_UTF16STRING_TYPE)
// private label: Preface::ProjectEditRate
MXF_AVID_ITEM_DEFINITION(Preface, ProjectEditRate, MXF_PRIVATE_ITEM_LABEL(0x02), 0, MXF_RATIONAL_TYPE)
// private label: Preface::MasterMobID
MXF_AVID_ITEM_DEFINITION(Preface, MasterMobID, MXF_PRIVATE_ITEM_LABEL(0x03), 0, MXF_UMID_TYPE)
// private label: Preface::EssenceFileMobID
MXF_AVID_ITEM_DEFINITION(Preface, EssenceFileMobID, MXF_PRIVATE_ITEM_LABEL(0x04), 0, MXF_UMID_TYPE)
// private label: GenericPackage::UserComments
MXF_AVID_ITEM_DEFINITION(GenericPackage, UserComments, MXF_PRIVATE_ITEM_LABEL(0x10), 0, MXF_STRONGREFARRAY_TYPE)
// private label: GenericPackage::MobAttributeList
MXF_AVID_ITEM_DEFINITION(GenericPackage, MobAttributeList, MXF_PRIVATE_ITEM_LABEL(0x11), 0, MXF_STRONGREFARRAY_TYPE)
// private label: GenericPackage::ConvertFrameRate
MXF_AVID_ITEM_DEFINITION(GenericPackage, ConvertFrameRate, MXF_PRIVATE_ITEM_LABEL(0x12), 0, MXF_BOOLEAN_TYPE)
// private label: GenericPackage::AppCode
MXF_AVID_ITEM_DEFINITION(GenericPackage, AppCode, MXF_PRIVATE_ITEM_LABEL(0x13), 0, MXF_INT32_TYPE)
// private label: DMSegment::CommentMarkerColor
MXF_AVID_ITEM_DEFINITION(DMSegment, CommentMarkerColor, MXF_PRIVATE_ITEM_LABEL(0x20), 0, MXF_RGBCOLOR_TYPE)
// private label: EssenceGroup::Choices
MXF_AVID_ITEM_DEFINITION(EssenceGroup, Choices, MXF_PRIVATE_ITEM_LABEL(0x21), 0, MXF_STRONGREFARRAY_TYPE)
// private label: GenericPictureEssenceDescriptor::ResolutionID
MXF_AVID_ITEM_DEFINITION(GenericPictureEssenceDescriptor, ResolutionID, MXF_PRIVATE_ITEM_LABEL(0x30), 0, MXF_INT32_TYPE)
// private label: GenericPictureEssenceDescriptor::FrameSampleSize
MXF_AVID_ITEM_DEFINITION(GenericPictureEssenceDescriptor, FrameSampleSize, MXF_PRIVATE_ITEM_LABEL(0x31), 0, MXF_INT32_TYPE)
// private label: GenericPictureEssenceDescriptor::ImageSize
MXF_AVID_ITEM_DEFINITION(GenericPictureEssenceDescriptor, ImageSize, MXF_PRIVATE_ITEM_LABEL(0x32), 0, MXF_INT32_TYPE)
// private label: TapeDescriptor::ColorFrame
MXF_AVID_ITEM_DEFINITION(TapeDescriptor, ColorFrame, MXF_PRIVATE_ITEM_LABEL(0x40), 0, MXF_INT32_TYPE)
// private label: TaggedValue::Name
MXF_AVID_ITEM_DEFINITION(TaggedValue, Name, MXF_PRIVATE_ITEM_LABEL(0x50), 0, MXF_UTF16STRING_TYPE)
// private label: TaggedValue::Value
MXF_AVID_ITEM_DEFINITION(TaggedValue, Value, MXF_PRIVATE_ITEM_LABEL(0x51), 0, MXF_INDIRECT_TYPE)
// private label: TaggedValue::TaggedValueAttributeList
MXF_AVID_ITEM_DEFINITION(TaggedValue, TaggedValueAttributeList, MXF_PRIVATE_ITEM_LABEL(0x52), 0, MXF_STRONGREFARRAY_TYPE)
// private label: DefinitionObject::Identification
MXF_AVID_ITEM_DEFINITION(DefinitionObject, Identification, MXF_PRIVATE_ITEM_LABEL(0x60), 0, MXF_AUID_TYPE)
// private label: DefinitionObject::DefinitionName
MXF_AVID_ITEM_DEFINITION(DefinitionObject, DefinitionName, MXF_PRIVATE_ITEM_LABEL(0x61), 0, MXF_UTF16STRING_TYPE)
// private label: Dictionary::DataDefinitions
MXF_AVID_ITEM_DEFINITION(Dictionary, DataDefinitions, MXF_PRIVATE_ITEM_LABEL(0x62), 0, MXF_STRONGREFARRAY_TYPE)
// private label: class MetaDictionary
MXF_AVID_SET_DEFINITION(InterchangeObject, MetaDictionary, MXF_PRIVATE_SET_LABEL(0x01))
// private label: type of the string values of tagged values (AAF indirect values)
MXF_PRIVATE_LABEL_DEFINITION(IndirectStringType, MXF_PRIVATE_ITEM_LABEL(0x70))

#ifdef MXF_DEFS_UNDEF_PRIVATE
#undef MXF_PRIVATE_LABEL_DEFINITION
#undef MXF_DEFS_UNDEF_PRIVATE
#endif
#ifdef MXF_DEFS_UNDEF_AVID
#undef MXF_AVID_SET_DEFINITION
#undef MXF_AVID_ITEM_DEFINITION
#undef MXF_DEFS_UNDEF_AVID
#endif
#undef MXF_SET_LABEL
#undef MXF_META_SET_LABEL
#undef MXF_ITEM_LABEL
#undef MXF_PRIVATE_SET_LABEL
#undef MXF_PRIVATE_ITEM_LABEL
