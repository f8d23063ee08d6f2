#pragma once
// The page writers of one site run, in the order the run calls them. Each
// writes its pages into the output directory through the context.
class SiteContext;

void WriteIndexPage(SiteContext& site);
void WriteArchivePage(SiteContext& site);   // also draws archiv.png
void WriteMonthPages(SiteContext& site);
void WriteYearPages(SiteContext& site);
void WriteTop12Page(SiteContext& site);     // also draws top12.png
void WriteDiaryPage(SiteContext& site);
