/*
 * Builds XML extracts of land plans in memory, in two formats, with coordinates whose areas and
 * distances can be worked out by hand. oldPlan() puts its contours together from oldRing(),
 * newPlan() from newOrdinates(); both return the whole document as bytes, with the date, and in
 * the new one the parcel's number, filled in by the caller. Arguments are inserted as they stand,
 * without XML escaping. Tests alter the result by replacing pieces of it, so the two decimals of
 * the coordinates and the spelling of the tags are something callers rely on.
 */
#pragma once

#include <QByteArray>
#include <QString>

// Small extracts of both generations for the export's tests.
namespace GisFixtures {

// A square ring "x0,y0" .. side metres, as old-format SpelementUnits (X is the northing).
inline QByteArray oldRing(double x0, double y0, double side, bool reversed = false)
{
    // The last of the five points repeats the first, which closes the ring. For (0, 0) and side 10
    // the points are (0,0), (10,0), (10,10), (0,10), (0,0).
    const double xs[] = {x0, x0 + side, x0 + side, x0, x0};
    const double ys[] = {y0, y0, y0 + side, y0 + side, y0};
    QByteArray out = "<ns3:SpatialElement>";
    for (int k = 0; k < 5; ++k) {
        // Reversing the index walks the ring the other way but keeps its first and last corner:
        // the SuNmb values run 1, 4, 3, 2, 1 instead of 1, 2, 3, 4, 1.
        const int i = reversed ? 4 - k : k;
        out += QStringLiteral("<ns3:SpelementUnit TypeUnit=\"Точка\" SuNmb=\"%1\"><ns3:Ordinate X=\"%2\" Y=\"%3\" "
                              "OrdNmb=\"1\" DeltaGeopoint=\"0.10\"/></ns3:SpelementUnit>")
                   .arg(i % 4 + 1)
                   .arg(xs[i], 0, 'f', 2)
                   .arg(ys[i], 0, 'f', 2)
                   .toUtf8();
    }
    return out + "</ns3:SpatialElement>";
}

// A KPT 10 plan: parcel :1 of 100 x 100 m with a 20 x 20 m hole listed first,
// a part of it, a building without coordinates, a survey point; the
// coordinate systems and the certificate come after the objects, as in real plans.
inline QByteArray oldPlan(const QByteArray &date = "2017-07-05")
{
    // The declared area is that of the square less its hole: 100 * 100 - 20 * 20 = 9600. The outer
    // ring is reversed, so the hole runs the other way round. Tests replace the
    // "<Area>9600</Area>" and "</Parcels>" pieces, which makes their exact spelling matter. The
    // quarter's own square spans 479900 to 480200 in X, and a test's expected distance to the
    // quarter is worked out from it.
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
           "<KPT xmlns=\"urn://x-artefacts-rosreestr-ru/outgoing/kpt/10.0.1\" "
           "xmlns:ns3=\"urn://x-artefacts-rosreestr-ru/commons/complex-types/entity-spatial/5.0.1\" "
           "xmlns:ns6=\"urn://x-artefacts-rosreestr-ru/commons/complex-types/certification-doc/1.0\">"
           "<CadastralBlocks><CadastralBlock CadastralNumber=\"36:04:2517001\"><Parcels>"
           "<Parcel CadastralNumber=\"36:04:2517001:1\" State=\"06\"><Area><Area>9600</Area><Unit>055</Unit>"
           "<Inaccuracy>34</Inaccuracy></Area><Name>01</Name><Location><Address><Note>Воронежская область, "
           "с. Петровское</Note></Address></Location><Category>003001000000</Category>"
           "<Utilization Utilization=\"141014000000\" ByDoc=\"Растениеводство\"/><CadastralCost Value=\"1000.5\" "
           "Unit=\"383\"/><EntitySpatial EntSys=\"ID1\">"
           + oldRing(480040, 2300040, 20) + oldRing(480000, 2300000, 100, true)
           + "</EntitySpatial><SubParcels><SubParcel NumberRecord=\"1\"><Area><Area>100</Area><Unit>055</Unit></Area>"
             "<EntitySpatial EntSys=\"ID1\">"
           + oldRing(480000, 2300000, 10)
           + "</EntitySpatial></SubParcel></SubParcels></Parcel></Parcels>"
             "<ObjectsRealty><ObjectRealty><Building CadastralNumber=\"36:04:2517001:44\"><Area>40.6</Area>"
             "</Building></ObjectRealty></ObjectsRealty>"
             "<SpatialData><EntitySpatial EntSys=\"ID1\">"
           + oldRing(479900, 2299900, 300)
           + "</EntitySpatial></SpatialData>"
             "<OMSPoints><OMSPoint><PNmb>11102</PNmb><PName>0597</PName><PKlass>нет</PKlass><OrdX>480500.5</OrdX>"
             "<OrdY>2300500.5</OrdY></OMSPoint></OMSPoints>"
             "<CoordSystems><ns3:CoordSystem Name=\"МСК-36, зона 1\" CsId=\"ID1\"/></CoordSystems>"
             "</CadastralBlock></CadastralBlocks><CertificationDoc><ns6:Date>"
           + date + "</ns6:Date><ns6:Number>36/исх/17-1</ns6:Number></CertificationDoc></KPT>\n";
}

// Gives the same closed square as oldRing() in the new format's tags, in the one direction only.
// %3 stands twice in the template; QString::arg() fills both places with one value, which for the
// closing point is 4 % 4 + 1 = 1, the number of the first.
inline QByteArray newOrdinates(double x0, double y0, double side)
{
    const double xs[] = {x0, x0 + side, x0 + side, x0, x0};
    const double ys[] = {y0, y0, y0 + side, y0 + side, y0};
    QByteArray out = "<spatial_element><ordinates>";
    for (int i = 0; i < 5; ++i)
        out += QStringLiteral("<ordinate><x>%1</x><y>%2</y><ord_nmb>%3</ord_nmb><num_geopoint>%3</num_geopoint>"
                              "<delta_geopoint>0.1</delta_geopoint></ordinate>")
                   .arg(xs[i], 0, 'f', 2)
                   .arg(ys[i], 0, 'f', 2)
                   .arg(i % 4 + 1)
                   .toUtf8();
    return out + "</ordinates></spatial_element>";
}

// A new-format plan: parcel :7 of two 50 x 50 m contours in "МСК-50", and a
// construction whose contour is open (a line).
inline QByteArray newPlan(const QByteArray &date = "2022-04-05", const QByteArray &number = "50:01:0101001:7")
{
    // The two squares of 50 * 50 = 2500 m² add up to the declared 5000, and the gap from 400050 to
    // 400100 keeps them apart. The number argument changes the parcel alone; the block and the
    // construction keep theirs. The construction's third point differs from its first, so its
    // contour is not closed.
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<extract_cadastral_plan_territory><details_statement>"
           "<group_top_requisites><date_formation>"
           + date
           + "</date_formation><registration_number>КУВИ-001/2022-1</registration_number></group_top_requisites>"
             "</details_statement><cadastral_blocks><cadastral_block><cadastral_number>50:01:0101001</cadastral_number>"
             "<record_data><base_data><land_records><land_record><object><common_data><cad_number>"
           + number
           + "</cad_number></common_data><subtype><value>Многоконтурный участок</value></subtype></object>"
             "<params><category><type><value>Земли населенных "
             "пунктов</value></type></category><area><value>5000</value>"
             "<inaccuracy>25</inaccuracy></area></params><address_location><address><readable_address>Московская "
             "область, д. Ивановка</readable_address></address></address_location><cost><value>12.5</value></cost>"
             "<contours_location><contours><contour><entity_spatial><sk_id>МСК-50</sk_id><spatials_elements>"
           + newOrdinates(400000, 1300000, 50)
           + "</spatials_elements></entity_spatial></contour><contour><entity_spatial><sk_id>МСК-50</sk_id>"
             "<spatials_elements>"
           + newOrdinates(400100, 1300100, 50)
           + "</spatials_elements></entity_spatial></contour></contours></contours_location></land_record>"
             "</land_records><construction_records><construction_record><object><common_data><type><value>Сооружение"
             "</value></type><cad_number>50:01:0101001:9</cad_number></common_data></object><contours><contour>"
             "<entity_spatial><sk_id>МСК-50</sk_id><spatials_elements><spatial_element><ordinates>"
             "<ordinate><x>400000</x><y>1300000</y></ordinate><ordinate><x>400010</x><y>1300000</y></ordinate>"
             "<ordinate><x>400010</x><y>1300030</y></ordinate></ordinates></spatial_element></spatials_elements>"
             "</entity_spatial></contour></contours></construction_record></construction_records></base_data>"
             "</record_data></cadastral_block></cadastral_blocks></extract_cadastral_plan_territory>\n";
}

} // namespace GisFixtures
