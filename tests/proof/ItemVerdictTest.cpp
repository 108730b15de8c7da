// Whether a clip holds the whole aired item, unbroken: clips cut by the real splitter out of recordings
// made with ffmpeg (and two lossless hours, which the splitter joins by plain copy and warns about), each
// with its verdict and what it says.
#include <QDir>
#include <QFileInfo>

#include "ClipsFixture.h"
#include "ProofRecordings.h"
#include "proof/ProvenClip.h"

namespace {
// One case: the margin, the logged start and length, whether a clip should be made, and the
// expected verdict with part of its detail.
struct TItemCase {
  const char* what;
  int margin;
  TDateTime start;
  double seconds;
  bool made;
  QString verdict;  // empty: none
  QString detail;   // a part of the verdict's detail, or of the only error line when no clip is made
};
}  // namespace

class ItemVerdictTest : public ClipsTest {
 protected:
  // The output name joins the start time and the margin. The 0 and -5 cases at 10:00:20 therefore
  // get distinct files, 100020_0.m4a and 100020_-5.m4a.
  TProvenClip Cut(const TItemCase& c, bool verify = true) const {
    const QString out = QDir(out_).filePath(FormatDateTime(QStringLiteral("hhnnss"), c.start) +
                                            QStringLiteral("_%1.m4a").arg(c.margin));
    // The verify flag is passed on to the cutter. With it false, only what needs no decoding is
    // judged.
    return CutProvenClip({root_, out, c.margin, Days(c.seconds), c.start}, {}, {verify});
  }
};

TEST_F(ItemVerdictTest, OnlyTheWholeUnbrokenItemIsOk) {
  Place(ToneRecording(64), At(10, 0, 0));
  // A cut of 0.015 s at the recording's second 30. With margin 5, the clip starts at 11:00:15, so
  // the cut lies at the clip's second 15.00, inside the spot.
  Place(CutRecording(64, 30, 30.015), At(11, 0, 0));
  Place(CutRecording(64, 30, 30.15), At(12, 0, 0));
  // The cut lies at second 17, which is the clip's second 2. The spot only starts at the clip's
  // second 5, so the cut falls in the margin and the verdict stays ok.
  Place(CutRecording(64, 17, 17.015), At(13, 0, 0));
  Place(PauseRecording(64, 30, 30.3), At(14, 0, 0));
  // Two lossless hours. The clip at 15:59:50 with margin 2 and length 12 runs from 15:59:48 to
  // 16:00:04 and spans both, so the splitter joins them by copy.
  Place(LosslessTone(QStringLiteral("1"), 60), At(15, 59, 0));
  Place(LosslessTone(QStringLiteral("1"), 60), At(16, 0, 0));
  const TItemCase cases[] = {
      {"no margin", 0, At(10, 0, 20), 30, true, "ok", "dura 30.00 s"},
      {"a margin of -5 s", -5, At(10, 0, 20), 30, true, "incompleto",
       "al clarigo le faltan 10.00 s del spot: los primeros 5.00 s y los últimos 5.00 s"},
      {"a margin that leaves nothing", -20, At(10, 0, 20), 30, false, "",
       "- El margen de -20 segundos no deja nada que cortar del spot del 16/11/2023 10:00:20, que dura 30 "
       "segundos."},
      {"15 ms of digital silence inside the item", 5, At(11, 0, 20), 30, true, "corte",
       "el spot se corta: 0.015 s de silencio digital (por debajo de -90.0 dBFS) desde el segundo 15.00 del "
       "clarigo"},
      {"150 ms of digital silence inside the item", 5, At(12, 0, 20), 30, true, "corte",
       "0.150 s de silencio digital (por debajo de -90.0 dBFS) desde el segundo 15.00 del clarigo"},
      {"15 ms of digital silence in the margin only", 5, At(13, 0, 20), 30, true, "ok", "dura 40.00 s"},
      {"a 300 ms pause at a low level", 5, At(14, 0, 20), 30, true, "ok", "dura 40.00 s"},
      {"a join the splitter could not make seamless", 2, At(15, 59, 50), 12, true, "corte",
       "el programa de corte avisó: el formato alac"},
  };
  for (const TItemCase& c : cases) {
    SCOPED_TRACE(c.what);
    const TProvenClip clip = Cut(c);
    ASSERT_EQ(clip.made, c.made) << clip.errors.join(u'\n').toStdString();
    if (!c.made) {
      EXPECT_EQ(clip.errors, QStringList{c.detail});
      EXPECT_FALSE(QFileInfo::exists(clip.entry.file));
      continue;
    }
    // Every clip made with verification on gets a verdict, including ok. The optional must be set
    // before it is read.
    ASSERT_TRUE(clip.entry.verification);
    EXPECT_EQ(VerdictName(clip.entry.verification->verdict), c.verdict);
    EXPECT_TRUE(clip.entry.verification->detail.contains(c.detail))
        << clip.entry.verification->detail.toStdString();
    // A verdict other than ok fails like the others: kept, counted, one error line naming it.
    EXPECT_EQ(clip.FailedVerification(), c.verdict != "ok");
    // Warnings appear only for the join by plain copy, whose detail repeats what the splitter
    // warned.
    EXPECT_EQ(clip.entry.warnings.isEmpty(), !c.detail.startsWith("el programa de corte avisó"));
    EXPECT_EQ(clip.errors.size(), c.verdict == "ok" ? 0 : 1) << clip.errors.join(u'\n').toStdString();
    if (c.verdict != "ok") {
      EXPECT_TRUE(clip.errors.value(0).contains(QStringLiteral("no pasó la verificación: ") + c.verdict))
          << clip.errors.value(0).toStdString();
    }
  }
}

// With verification off, a shortfall from the margin and the splitter's warning are still judged.
// A whole item gets no verification at all.
TEST_F(ItemVerdictTest, WhatNeedsNoDecodingIsJudgedAlsoWithTheVerificationOff) {
  Place(ToneRecording(64), At(10, 0, 0));
  Place(LosslessTone(QStringLiteral("1"), 60), At(15, 59, 0));
  Place(LosslessTone(QStringLiteral("1"), 60), At(16, 0, 0));
  const TItemCase cases[] = {
      {"whole item", 5, At(10, 0, 20), 30, true, "", ""},
      {"a margin of -5 s", -5, At(10, 0, 20), 30, true, "incompleto", "los primeros 5.00 s"},
      {"a join by plain copy", 2, At(15, 59, 50), 12, true, "corte", "el programa de corte avisó"},
  };
  for (const TItemCase& c : cases) {
    SCOPED_TRACE(c.what);
    const TProvenClip clip = Cut(c, false);
    ASSERT_TRUE(clip.made) << clip.errors.join(u'\n').toStdString();
    if (c.verdict.isEmpty()) {
      // No verdict at all, not an ok one, and no error line either.
      EXPECT_FALSE(clip.entry.verification);
      EXPECT_TRUE(clip.errors.isEmpty());
      continue;
    }
    ASSERT_TRUE(clip.entry.verification);
    EXPECT_EQ(VerdictName(clip.entry.verification->verdict), c.verdict);
    EXPECT_TRUE(clip.entry.verification->detail.contains(c.detail));
    // Any verdict given with verification off is a failing one, so the clip counts as failed.
    EXPECT_TRUE(clip.FailedVerification());
  }
}
